import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createRandomIds } from '../../core/ids';
import { emptySmartListRules } from '../../core/records/smart-list-rules';
import { createCommandRuntime } from '../../commands/runtime';
import { smartListStore } from '../../commands/smart-list-store';
import { memoryJournal, sequentialIds } from '../../commands/testing/fixtures';
import { createRepositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { migratedStore } from '../../store/testing/fixtures';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createBus } from '../bridge/bus';
import type { Route } from './route';
import { createRouter } from './router';
import { deleteSmartList, openSmartList, watchSmartLists, type SmartListNavApp } from './smart-list-nav';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

/** A window over a fresh store with smart lists A and B, showing `initial`. */
async function windowOn(initial: Route) {
  const db = await migratedStore(harness);
  let tick = 0;
  const clock = () => new Date(Date.UTC(2026, 2, 2, 9, 0, (tick += 1)));
  const repos = createRepositories(db, sqliteDialect, { ids: createRandomIds(() => crypto.randomUUID()), clock, origin: 'dev-test' });
  for (const [i, name] of ['A', 'B'].entries()) await repos.smartLists.create({ id: `sl_${name}`, name, rules: emptySmartListRules, sortOrder: i });
  const runtime = createCommandRuntime({
    repos, journal: memoryJournal().port, sourceId: 'w', bus: { emit: () => undefined }, clock, ids: sequentialIds(), log: () => undefined,
  });
  const overlays = { closed: 0 };
  const app: SmartListNavApp = {
    repos,
    commands: runtime.commands,
    feedback: runtime.feedback,
    settings: { i18n: { get: () => ({ tt: (_key, params) => `${String(params?.name)} (copy)` }) } },
    router: createRouter({ today: () => '2026-03-02', initial }),
    ui: { patch: ({ overlay }) => void (overlays.closed += overlay === null ? 1 : 0) },
    platform: { bus: createBus({ origin: 'w' }) },
    data: runtime.data,
  };
  return { app, runtime, overlays };
}

async function until(done: () => boolean): Promise<void> {
  while (!done()) await new Promise((r) => setTimeout(r, 2));
}

const showing = { view: 'workspace', smart: 'sl_A', scope: 'project_p' } as const;

describe('smart lists from the interface', () => {
  it('opens a smart list in the current project scope', async () => {
    const { app } = await windowOn({ view: 'workspace', list: 'l1', scope: 'project_p' });
    openSmartList(app, 'sl_B');
    expect(app.router.current).toEqual({ view: 'workspace', smart: 'sl_B', scope: 'project_p' });
  });

  it('leaves the route alone when deleting a smart list that is not open', async () => {
    const { app, overlays } = await windowOn({ view: 'upcoming' });
    await deleteSmartList(app, 'sl_B');
    expect([app.router.current, overlays.closed, smartListStore(app).get().lists.map((l) => l.id)]).toEqual([
      { view: 'upcoming' }, 1, ['sl_A'],
    ]);
  });

  // The undo reopens the list only while the user still looks where the delete left them.
  it.each([
    ['stays on "all"', null, { view: 'workspace', smart: 'sl_A', scope: 'project_p' }],
    ['moved elsewhere', { view: 'upcoming' } as Route, { view: 'upcoming' }],
  ])('after deleting the open smart list, an undo while the user %s', async (_label, movedTo, after) => {
    const { app, runtime } = await windowOn(showing);
    const stop = watchSmartLists(app);
    await deleteSmartList(app, 'sl_A');
    expect(app.router.current).toEqual({ view: 'workspace', list: 'all', scope: 'project_p' });
    if (movedTo) app.router.navigate(movedTo);
    await runtime.commands.undo();
    await until(() => smartListStore(app).get().lists.some((l) => l.id === 'sl_A'));
    expect(app.router.current).toEqual(after);
    stop();
  });
});
