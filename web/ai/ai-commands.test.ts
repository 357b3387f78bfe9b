// The AI commands through a window's runner over the real SQL store: what
// they write, their one batch and their undo, and their refusals.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Task } from '../core/records/records';
import { createReadModel } from '../commands/read-model/read-model';
import { createCommandRuntime } from '../commands/runtime';
import type { WriteOp } from '../commands/store-shapes';
import { memoryJournal, sequentialIds } from '../commands/testing/fixtures';
import { reposOver } from '../commands/testing/store-repos';
import { migratedStore } from '../store/testing/fixtures';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { aiCommandIds, aiCommands } from './ai-commands';
import { aiExcludedTaskIds, aiPlanNames, aiSubtaskTitles, aiTaskSnapshots, isAiExcluded } from './ai-context';
import { runAiAddSubtasks, runAiApplyPriority, savePlanNamesHold } from './ai-runs';
import type { SavePlanInput } from './ai-save-plan';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const T = '2026-03-01T10:00:00.000Z';
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', color: 'red', order: 0, isDefault: true } },
  { kind: 'list.insert', row: { id: 'work', title: 'Work', color: 'orange', order: 1 } },
  { kind: 'project.insert', row: { id: 'prj_house', name: 'House', color: 'yellow', order: 0, createdAt: T, updatedAt: T } },
  { kind: 'task.insert', row: { id: 'g', listId: 'home', title: 'Move', status: 'done', completedAt: '2026-02-01T00:00:00.000Z', autoComplete: true } },
  { kind: 'task.insert', row: { id: 'p', listId: 'home', parentId: 'g', title: 'Pack', status: 'done', completedAt: '2026-02-02T00:00:00.000Z', autoComplete: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'c0', listId: 'home', parentId: 'p', title: 'Books', status: 'done', order: 0 } },
  { kind: 'task.insert', row: { id: 'c1', listId: 'home', parentId: 'p', title: 'Plates', status: 'done', order: 1 } },
  { kind: 'task.insert', row: { id: 'q', listId: 'work', title: 'Report', status: 'done', autoComplete: false } },
  { kind: 'task.insert', row: { id: 'q0', listId: 'work', parentId: 'q', title: 'Draft', status: 'done', order: 0 } },
  { kind: 'task.setLists', taskId: 'g', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'q', listIds: ['work'] },
];

async function windowOver(session = { hasPin: false, unlocked: false }) {
  const db = await migratedStore(harness);
  const repos = reposOver(db);
  await repos.apply(seed, { now: T, origin: 'command' });
  let tick = 0;
  const runtime = createCommandRuntime({
    repos, journal: memoryJournal().port, sourceId: 'w', bus: { emit: () => undefined },
    clock: () => new Date(Date.UTC(2026, 2, 2, 14, 0, (tick += 1))), ids: sequentialIds(), log: () => undefined,
  });
  runtime.commands.register(aiCommands);
  const readModel = createReadModel({
    repos, bus: { on: () => () => undefined, emit: () => undefined }, session: { get: () => session, subscribe: () => () => {} },
    readBase: { store: runtime.data.readBase, load: runtime.data.load, reload: runtime.data.reload, refresh: runtime.data.refresh },
    scheduleFrame: (run) => run(),
  });
  const stored = async () => {
    await runtime.data.reload();
    return runtime.data.snapshot();
  };
  const task = async (id: string): Promise<Task | undefined> => (await stored()).tasks.find((t) => t.id === id);
  const toasts = () => runtime.feedback.store.getState().toasts.map((t) => [t.key, t.params]);
  return { db, runtime, readModel, stored, task, toasts, run: runtime.commands.run, undo: runtime.commands.undo };
}

describe('adding suggested sub-tasks', () => {
  it('puts them after the live children in order, reopens done auto-complete ancestors, and undoes both', async () => {
    const w = await windowOver();
    const outcome = await w.run(aiCommandIds.addSubtasks, { parentId: 'p', titles: ['Tape', ' Boxes ', 'Labels'] });
    expect(outcome.ok).toBe(true);
    const ids = (outcome.ok ? outcome.result.consequences?.taskIds : []) as string[];
    const after = await w.stored();
    expect(ids.map((id) => after.tasks.find((t) => t.id === id)).map((t) => [t?.title, t?.order, t?.status])).toEqual([
      ['Tape', 2, 'todo'], ['Boxes', 3, 'todo'], ['Labels', 4, 'todo'],
    ]);
    expect(['p', 'g'].map((id) => after.tasks.find((t) => t.id === id)?.status)).toEqual(['in_progress', 'in_progress']);
    expect(await w.undo()).toMatchObject({ ok: true });
    const undone = await w.stored();
    expect(ids.map((id) => undone.tasks.find((t) => t.id === id)?.deletedAt)).not.toContain(null);
    expect(['p', 'g'].map((id) => { const t = undone.tasks.find((x) => x.id === id); return [t?.status, t?.completedAt]; })).toEqual([
      ['done', '2026-02-02T00:00:00.000Z'], ['done', '2026-02-01T00:00:00.000Z'],
    ]);
  });

  it('leaves a parent without auto-complete as it is', async () => {
    const w = await windowOver();
    await w.run(aiCommandIds.addSubtasks, { parentId: 'q', titles: ['Send'] });
    expect((await w.task('q'))?.status).toBe('done');
  });

  // Nothing is written for a refused input; the failure toast names the parent.
  it.each([
    ['a blank title among them', { parentId: 'p', titles: ['Tape', '  '] }, 'Pack'],
    ['no titles', { parentId: 'p', titles: [] }, 'Pack'],
    ['a parent that does not exist', { parentId: 'nope', titles: ['Tape'] }, ''],
  ])('refuses %s', async (_label, input, title) => {
    const w = await windowOver();
    const before = (await w.stored()).tasks.length;
    expect((await w.run(aiCommandIds.addSubtasks, input)).ok).toBe(false);
    expect((await w.stored()).tasks.length).toBe(before);
    expect(w.toasts()).toEqual([['toast.saveFailed', { title }]]);
  });
});

describe('applying a suggested priority', () => {
  it('writes the levels with an event, and its undo keeps a level changed since', async () => {
    const w = await windowOver();
    expect((await w.run(aiCommandIds.applyPriority, { taskId: 'q', importance: 'high', urgency: 'low', label: 'Schedule' })).ok).toBe(true);
    expect(w.runtime.undoSlot.current()?.labelKey).toBe('ai.applied');
    const [event] = await w.db.select("SELECT payload FROM events WHERE kind = 'edited' AND task_id = 'q'");
    expect(JSON.parse(String(event?.payload))).toMatchObject({ field: 'priority', from: { importance: 'none', urgency: 'none' }, to: { importance: 'high', urgency: 'low' }, quadrantFrom: null, quadrantTo: 'schedule' });
    // Another window changed the urgency since.
    await w.db.execute("UPDATE tasks SET urgency = 'high' WHERE id = 'q'");
    await w.stored();
    await w.undo();
    const q = await w.task('q');
    expect([q?.importance, q?.urgency]).toEqual(['none', 'high']);
  });
});

const planTask = (patch: Partial<SavePlanInput['tasks'][number]>): SavePlanInput['tasks'][number] => ({
  key: 't1', listKey: 'l1', parentKey: null, title: 'Book the van', notes: null, importance: 'none', urgency: 'none',
  due: null, start: null, estimateMinutes: null, ...patch,
});
const planInput = (patch: Partial<SavePlanInput> = {}): SavePlanInput => ({
  projects: [{ key: 'p1', name: ' Flat ' }],
  lists: [
    { key: 'l1', name: 'Moving', existingId: null, projectKey: 'p1', projectId: null },
    { key: 'l2', name: 'Home', existingId: 'home', projectKey: null, projectId: null },
  ],
  tasks: [
    planTask({ notes: 'Call Monday', importance: 'high', due: '2026-03-10', start: '2026-03-12', estimateMinutes: 90 }),
    planTask({ key: 't2', parentKey: 't1', title: 'Compare prices', start: '2026-03-05' }),
    planTask({ key: 't3', listKey: 'l2', title: 'Clean', due: '2026-03-10', start: '2026-03-10' }),
  ],
  ...patch,
});

describe('saving a plan', () => {
  it('writes projects, lists and tasks in one batch, and one undo takes them all back', async () => {
    const w = await windowOver();
    const outcome = await w.run(aiCommandIds.savePlan, planInput());
    expect(outcome.ok).toBe(true);
    const c = (outcome.ok ? outcome.result.consequences : {}) as { projectIds: string[]; listIds: string[]; taskIds: string[]; firstListId: string };
    const s = await w.stored();
    const list = s.lists.find((l) => l.id === c.listIds[0]);
    expect([s.projects.find((p) => p.id === c.projectIds[0])?.name, list?.title, list?.color, list?.order]).toEqual(['Flat', 'Moving', 'yellow', 2]);
    expect(s.listProjects).toContainEqual(expect.objectContaining({ listId: c.listIds[0], projectId: c.projectIds[0] }));
    expect(c.taskIds.map((id) => s.tasks.find((t) => t.id === id)).map((t) => [t?.title, t?.listId, t?.parentId === c.taskIds[0], t?.startDate, t?.estimateSeconds, t?.notes])).toEqual([
      ['Book the van', c.listIds[0], false, null, 5400, 'Call Monday'],
      ['Compare prices', c.listIds[0], true, '2026-03-05', null, null],
      ['Clean', 'home', false, '2026-03-10', null, null],
    ]);
    expect(c.firstListId).toBe(c.listIds[0]);
    expect(w.runtime.undoSlot.current()).toMatchObject({ labelKey: 'ai.plan.saved', labelParams: { n: 3 } });
    expect(await w.undo()).toMatchObject({ ok: true });
    const u = await w.stored();
    expect(c.taskIds.every((id) => u.tasks.find((t) => t.id === id)?.deletedAt !== null)).toBe(true);
    expect([u.lists.find((l) => l.id === c.listIds[0])?.deletedAt, u.projects.find((p) => p.id === c.projectIds[0])?.deletedAt]).not.toContain(null);
    expect(u.lists.find((l) => l.id === 'home')?.deletedAt).toBeNull();
  });

  it('gives new lists the free palette colours in turn', async () => {
    const w = await windowOver();
    const used = ['red', 'orange', 'yellow', 'lime', 'green', 'teal', 'cyan', 'indigo', 'purple', 'gray'];
    await w.db.batch(used.map((color, i) => ({ sql: `INSERT INTO lists (id, title, color, "order", created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)`, params: [`x${i}`, `L${i}`, color, 10 + i, T] })));
    const lists = [{ key: 'a', name: 'A', existingId: null, projectKey: null, projectId: null }, { key: 'b', name: 'B', existingId: null, projectKey: null, projectId: null }];
    const outcome = await w.run(aiCommandIds.savePlan, { projects: [], lists, tasks: [planTask({ listKey: 'a' }), planTask({ key: 't2', listKey: 'b' })] });
    const c = (outcome.ok ? outcome.result.consequences : {}) as { listIds: string[] };
    const s = await w.stored();
    expect(c.listIds.map((id) => s.lists.find((l) => l.id === id)?.color)).toEqual(['blue', 'pink']);
  });

  // A refused plan writes nothing at all.
  it.each([
    ['a parent that comes later', planInput({ tasks: [planTask({ parentKey: 't2' }), planTask({ key: 't2' })] })],
    ['an existing list deleted meanwhile', planInput({ lists: [{ key: 'l1', name: 'Gone', existingId: 'gone', projectKey: null, projectId: null }] })],
    ['an unknown project key', planInput({ lists: [{ key: 'l1', name: 'M', existingId: null, projectKey: 'zz', projectId: null }] })],
    ['four new projects', planInput({ projects: ['a', 'b', 'c', 'd'].map((key) => ({ key, name: key })) })],
    ['seven new lists', planInput({ lists: Array.from({ length: 7 }, (_, i) => ({ key: `l${i + 1}`, name: 'N', existingId: null, projectKey: null, projectId: null })) })],
    ['a repeated task key', planInput({ tasks: [planTask({}), planTask({})] })],
    ['a date that does not exist', planInput({ tasks: [planTask({ due: '2026-02-30' })] })],
    ['an estimate of 10081', planInput({ tasks: [planTask({ estimateMinutes: 10081 })] })],
  ])('refuses %s', async (_label, input) => {
    const w = await windowOver();
    const before = await w.stored();
    expect((await w.run(aiCommandIds.savePlan, input)).ok).toBe(false);
    const after = await w.stored();
    expect([after.tasks.length, after.lists.length, after.projects.length]).toEqual([before.tasks.length, before.lists.length, before.projects.length]);
    expect(w.toasts()).toEqual([['ai.plan.saveFailed', {}]]);
  });

  it('accepts six new lists beside twenty existing ones', async () => {
    const w = await windowOver();
    const lists = [
      ...Array.from({ length: 6 }, (_, i) => ({ key: `n${i}`, name: `N${i}`, existingId: null, projectKey: null, projectId: null })),
      ...Array.from({ length: 20 }, (_, i) => ({ key: `e${i}`, name: 'Home', existingId: 'home', projectKey: null, projectId: null })),
    ];
    expect((await w.run(aiCommandIds.savePlan, { projects: [], lists, tasks: [planTask({ listKey: 'e3' })] })).ok).toBe(true);
  });
});

const shareAs = (w: Awaited<ReturnType<typeof windowOver>>, entity: 'list' | 'project', id: string) => w.db.execute(
  "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ($1, $2, $3, 'Shared', 'viewer', 'active', 'user_owner', $4)",
  [`share_${id}`, entity, id, T],
);

describe('view-only lists', () => {
  it('are left out of the names a plan may use, and a plan naming one no longer holds', async () => {
    const w = await windowOver();
    await w.readModel.load();
    const input = planInput();
    expect(savePlanNamesHold(input, aiPlanNames(w.readModel.get()))).toBe(true);
    await shareAs(w, 'list', 'home');
    await shareAs(w, 'project', 'prj_house');
    await w.readModel.load();
    const names = aiPlanNames(w.readModel.get());
    expect([names.lists.map((l) => l.name), names.projects]).toEqual([['Work'], []]);
    expect(savePlanNamesHold(input, names)).toBe(false);
  });

  it.each([
    ['adding sub-tasks', (w: Awaited<ReturnType<typeof windowOver>>) => runAiAddSubtasks({ ...w, commands: w.runtime.commands }, { parentId: 'p', titles: ['Tape'] }), 'Pack'],
    ['applying a priority', (w: Awaited<ReturnType<typeof windowOver>>) => runAiApplyPriority({ ...w, commands: w.runtime.commands }, { taskId: 'p', importance: 'high', urgency: 'high', label: 'Do' }), 'Pack'],
  ])('refuse %s on a task that became view-only, with the failure toast', async (_label, accept, title) => {
    const w = await windowOver();
    await shareAs(w, 'list', 'home');
    await w.readModel.load();
    const before = await w.task('p');
    expect((await accept(w)).ok).toBe(false);
    expect(w.toasts()).toEqual([['toast.saveFailed', { title }]]);
    expect((await w.stored()).tasks.filter((t) => t.parentId === 'p')).toHaveLength(2);
    expect((await w.task('p'))?.importance).toBe(before?.importance);
  });
});

describe('what AI requests may see', () => {
  it('leaves out the tasks of a locked project even while the session is unlocked', async () => {
    const w = await windowOver({ hasPin: true, unlocked: true });
    await w.db.batch([
      { sql: 'INSERT INTO list_projects (list_id, project_id) VALUES ($1, $2)', params: ['work', 'prj_house'] },
      { sql: "INSERT INTO local_locks (entity_type, entity_id) VALUES ('project', 'prj_house')", params: [] },
    ]);
    await w.readModel.load();
    const model = w.readModel.get();
    expect([...aiExcludedTaskIds(model)].sort()).toEqual(['q', 'q0']);
    expect(['q', 'q0', 'p'].map((id) => isAiExcluded(model, id))).toEqual([true, true, false]);
    expect([aiSubtaskTitles(model, 'p'), aiSubtaskTitles(model, 'q')]).toEqual([['Books', 'Plates'], []]);
    const names = aiPlanNames(model);
    expect([names.lists.map((l) => l.name), names.projects]).toEqual([['Home'], []]);
  });

  it('describes a visible task with its due state and quadrant, and nothing for an unknown one', async () => {
    const w = await windowOver();
    await w.run(aiCommandIds.applyPriority, { taskId: 'q', importance: 'high', urgency: 'high', label: 'Do' });
    await w.db.execute("UPDATE tasks SET due_date = '2026-03-01', status = 'todo' WHERE id = 'q'");
    await w.readModel.load();
    const snapshots = aiTaskSnapshots({ model: w.readModel.get(), now: '2026-03-02T12:00:00.000Z' });
    expect(snapshots.task('q')).toMatchObject({ title: 'Report', due: 'overdue', quadrant: 'do', readonly: false });
    expect(snapshots.task('nope')).toBeNull();
  });

  it('offers each list name once, by order, without blank names and cut to 200', async () => {
    const w = await windowOver();
    const row = (id: string, title: string, order: number) => ({
      sql: 'INSERT INTO lists (id, title, color, "order", created_at, updated_at) VALUES ($1, $2, NULL, $3, $4, $4)', params: [id, title, order, T],
    });
    await w.db.batch([row('blank', '   ', 2), row('again', 'Home  ', 3), row('long', 'x'.repeat(250), 4), row('first', 'Errands', -1)]);
    await w.readModel.load();
    expect(aiPlanNames(w.readModel.get()).lists.map((l) => [l.id, l.name.length > 20 ? l.name.length : l.name])).toEqual([
      ['first', 'Errands'], ['home', 'Home'], ['work', 'Work'], ['long', 200],
    ]);
  });
});
