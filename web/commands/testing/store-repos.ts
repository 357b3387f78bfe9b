// Repositories over a real executor for store-bound tests: random ids and a
// clock that moves one second per call, so stamps order as writes do.
import { createRandomIds } from '../../core/ids';
import type { SqlExecutor } from '../../store/executor';
import { createRepositories, type Repositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';

export function reposOver(executor: SqlExecutor): Repositories {
  let tick = 0;
  return createRepositories(executor, sqliteDialect, {
    ids: createRandomIds(() => crypto.randomUUID()), clock: () => new Date(Date.UTC(2026, 2, 1, 10, 0, (tick += 1))), origin: 'dev-test',
  });
}
