// The shape of one rung of the migration ladder and what its data step is given.
import type { ZoneFn } from '../../core/calendar/zone';
import type { SqlExecutor, Statement } from '../executor';

export type StoreRole = 'client' | 'server';

export interface MigrationContext {
  executor: SqlExecutor;
  role: StoreRole;
  zone: ZoneFn;
  now: string;
}

export interface AddColumn {
  table: string;
  column: string;
  statement: string;
}

export interface MigrationStep {
  version: number;
  ddl: readonly string[];
  addColumns?: readonly AddColumn[];
  data?: {
    roles: readonly StoreRole[];
    build(context: MigrationContext): Statement[] | Promise<Statement[]>;
  };
}
