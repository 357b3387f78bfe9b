import { describe, expect, it, vi } from 'vitest';
import { StorageError } from '../core/errors';
import { openNativeStage, QUARANTINE_KEY_PREFIX, STAGE_KEY_PREFIX } from './native-stage';
import type { WriteOp } from './store-shapes';
import { memoryDb, memoryLocks, memoryStorage } from './testing/memory-store';
import { makeTask } from './testing/fixtures';

const NOW = '2026-03-02T09:00:00.000Z';
const ctx = { now: NOW, origin: 'command' };

function uuids() {
  let n = 0;
  return () => `00000000-0000-4000-8000-${String(++n).padStart(12, '0')}`;
}

function world() {
  const db = memoryDb();
  db.state.tasks.set('task_a', makeTask({ id: 'task_a', title: 'before' }));
  const storage = memoryStorage();
  const uuid = uuids();
  const open = (extra: { report?: (m: string) => void; locks?: ReturnType<typeof memoryLocks>; lifetime?: Promise<unknown> } = {}) =>
    openNativeStage({
      executor: db.executor, repositories: db.repositories, storage, fileName: 'nivora.db',
      locks: extra.locks ?? null, uuid, report: extra.report ?? (() => undefined),
      ...(extra.lifetime ? { lifetime: extra.lifetime } : {}),
    });
  return { db, storage, open };
}

const rename = (title: string): WriteOp[] => [{ kind: 'task.update', id: 'task_a', patch: { title } }];
const stageKeys = (storage: ReturnType<typeof memoryStorage>) => [...storage.items.keys()].filter((k) => k.startsWith(STAGE_KEY_PREFIX));
const title = (db: ReturnType<typeof memoryDb>) => db.state.tasks.get('task_a')?.title;

describe('native stage', () => {
  it('answers true for an empty batch and stores nothing', async () => {
    const { storage, open } = world();
    const stage = await open();
    expect([stage.stage([], ctx), stageKeys(storage)]).toEqual([true, []]);
  });

  it('stores one batch for the same writes staged twice', async () => {
    const { storage, open } = world();
    const stage = await open();
    const ops = rename('x');
    stage.stage(ops, ctx);
    stage.stage(ops, ctx);
    const [key] = stageKeys(storage);
    expect(JSON.parse(storage.items.get(key as string) as string)).toHaveLength(1);
  });

  it('clears the batch and its receipt once it commits', async () => {
    const { db, storage, open } = world();
    const stage = await open();
    const ops = rename('after');
    stage.stage(ops, ctx);
    await stage.apply(ops, ctx);
    expect([title(db), stageKeys(storage), [...db.state.meta.keys()]]).toEqual(['after', [], ['native_stage_epoch']]);
  });

  it('replays a batch a closed window left before its commit, once', async () => {
    const { db, storage, open } = world();
    (await open()).stage(rename('left behind'), ctx);
    await open();
    const batches = db.state.batches;
    await open();
    expect([title(db), batches, db.state.batches, stageKeys(storage)]).toEqual(['left behind', 1, 1, []]);
  });

  it('applies nothing for a batch whose receipt shows it committed before the window died', async () => {
    const { db, storage, open } = world();
    const ops = rename('committed');
    (await open()).stage(ops, ctx);
    const [batch] = JSON.parse(storage.items.get(stageKeys(storage)[0] as string) as string) as { id: string }[];
    db.state.meta.set(`native_stage:${batch?.id}`, '1');
    db.state.tasks.set('task_a', makeTask({ id: 'task_a', title: 'newer' }));
    await open();
    expect([title(db), db.state.batches, stageKeys(storage), db.state.meta.has(`native_stage:${batch?.id}`)]).toEqual([
      'newer', 0, [], false,
    ]);
  });

  it('treats a reply lost after the commit as committed without applying twice', async () => {
    const { db, open } = world();
    const stage = await open();
    const ops = rename('once');
    stage.stage(ops, ctx);
    db.state.failAfterCommit = 1;
    await expect(stage.apply(ops, ctx)).resolves.toMatchObject({ rowsAffected: 0 });
    await open();
    expect([db.state.batches, title(db)]).toEqual([1, 'once']);
  });

  it('leaves the key of a living window alone', async () => {
    const { db, storage, open } = world();
    const locks = memoryLocks();
    (await open({ locks })).stage(rename('alive'), ctx);
    await open({ locks });
    expect([title(db), stageKeys(storage).length]).toEqual(['before', 1]);
  });

  it('recovers the key of a window whose lock was released', async () => {
    const { db, open } = world();
    const locks = memoryLocks();
    let end: (value?: unknown) => void = () => undefined;
    const lifetime = new Promise((resolve) => (end = resolve));
    (await open({ locks, lifetime })).stage(rename('orphan'), ctx);
    end();
    await Promise.resolve();
    await open({ locks });
    expect(title(db)).toBe('orphan');
  });

  it('drops a refused batch on recovery with a report and goes on', async () => {
    const { db, storage, open } = world();
    const report = vi.fn();
    const first = await open();
    first.stage([{ kind: 'task.update', id: 'task_missing', patch: { title: 'x' } }], ctx);
    first.stage(rename('second'), ctx);
    await open({ report });
    expect([report.mock.calls[0]?.[0], title(db), stageKeys(storage)]).toEqual([
      '[native] refused staged write dropped on recovery', 'second', [],
    ]);
  });

  it('commits without optimistic paint when storage is full', async () => {
    const { db, storage, open } = world();
    const report = vi.fn();
    const stage = await open({ report });
    storage.full = true;
    const ops = rename('still saved');
    expect(stage.stage(ops, ctx)).toBe(false);
    await stage.apply(ops, ctx);
    expect([title(db), report.mock.calls[0]?.[0]]).toEqual([
      'still saved', '[native] stage journal could not hold a write; committing without optimistic paint',
    ]);
  });

  it.each([
    ['bad JSON', '{not json'],
    ['a wrong shape', JSON.stringify([{ id: 'b1', ops: 'nope' }])],
  ])('moves a key holding %s aside and still opens and recovers the others', async (_label, raw) => {
    const { db, storage, open } = world();
    (await open()).stage(rename('recovered'), ctx);
    const epoch = db.state.meta.get('native_stage_epoch');
    const broken = `${STAGE_KEY_PREFIX}nivora.db:${epoch}:dead-window`;
    storage.items.set(broken, raw);
    const report = vi.fn();
    await open({ report });
    const aside = [...storage.items].filter(([k]) => k.startsWith(QUARANTINE_KEY_PREFIX));
    expect([title(db), stageKeys(storage), aside.map(([, v]) => v)]).toEqual(['recovered', [], [raw]]);
    expect(String(report.mock.calls[0]?.[0])).toContain('[native] unreadable stage journal moved aside');
  });

  it('never replays a batch that was unstaged after its command was superseded', async () => {
    const { db, open } = world();
    const stage = await open();
    const stale = rename('stale');
    stage.stage(stale, ctx);
    db.state.failBefore = 1;
    await expect(stage.apply(stale, ctx)).rejects.toThrow('disk I/O error');
    stage.unstage(stale);
    const newer = rename('newer');
    stage.stage(newer, ctx);
    await stage.apply(newer, ctx);
    await open();
    expect(title(db)).toBe('newer');
  });

  it('keeps a batch staged after a failure that is not a refusal', async () => {
    const { db, storage, open } = world();
    const stage = await open();
    const ops = rename('retry me');
    stage.stage(ops, ctx);
    db.state.failBefore = 1;
    await expect(stage.apply(ops, ctx)).rejects.toThrow();
    expect(stageKeys(storage)).toHaveLength(1);
  });

  // A store that is locked, full, read-only or damaged refuses nothing: the batch must wait.
  const storageFailures = ['locked', 'disk_full', 'read_only', 'corrupt', 'io', 'unavailable'];

  it.each(storageFailures)('keeps its own batch staged after a %s storage error', async (code) => {
    const { db, storage, open } = world();
    const stage = await open();
    const ops = rename('kept');
    stage.stage(ops, ctx);
    db.state.failBefore = 1;
    db.state.failError = () => new StorageError(code);
    await expect(stage.apply(ops, ctx)).rejects.toMatchObject({ code });
    expect(stageKeys(storage)).toHaveLength(1);
  });

  it.each(storageFailures)('ends the open on a %s storage error during recovery and keeps the batch', async (code) => {
    const { db, storage, open } = world();
    (await open()).stage(rename('left behind'), ctx);
    db.state.failBefore = 1;
    db.state.failError = () => new StorageError(code);
    await expect(open()).rejects.toMatchObject({ code });
    await open();
    expect([title(db), stageKeys(storage)]).toEqual(['left behind', []]);
  });
});
