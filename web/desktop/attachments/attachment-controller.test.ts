import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Attachment } from '../../core/records/records';
import type { AttachmentHost, AttachProgress, FileDropEvent } from '../../app/bridge/attachment-host';
import { hostError } from '../../app/bridge/host-errors';
import { attachmentImportController, type ControllerDeps } from './attachment-controller';

const att = (id: string, taskId = 't1', extra: Partial<Attachment> = {}): Attachment =>
  ({ id, taskId, name: `${id}.txt`, sizeBytes: 1, mime: null, addedBy: null, localPath: `/data/attachments/${id}-f`, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z', deletedAt: null, ...extra }) as Attachment;

/** A host whose imports copy at once, except the paths named in `tooBig`. */
function fakeHost(tooBig: readonly string[] = []) {
  let progress: (p: AttachProgress) => void = () => undefined;
  let drop: (e: FileDropEvent) => void = () => undefined;
  const files = {
    pick: vi.fn(async () => ['/in/a.txt']),
    import: vi.fn(async (path: string, id: string) => {
      progress({ attachmentId: id, copied: 0, total: 10 });
      if (tooBig.includes(path)) throw hostError('unsupported', 'the file is over the size limit', 'too_large');
      return { localPath: `/data/attachments/${id}-${path.split('/').pop() ?? ''}`, sizeBytes: 10 };
    }),
    cancel: vi.fn(async () => undefined),
    onProgress: (h: (p: AttachProgress) => void) => { progress = h; return () => undefined; },
    onDrop: (h: (e: FileDropEvent) => void) => { drop = h; return () => undefined; },
    stat: vi.fn(async (): Promise<number | null> => 5),
    open: vi.fn(async (): Promise<'opened' | 'missing'> => 'opened'),
    remove: vi.fn(async () => undefined),
    sweep: vi.fn(async () => undefined),
    writeBytes: vi.fn(async () => '/p'),
  };
  return { files, drop: (e: FileDropEvent) => drop(e), progress: (p: AttachProgress) => progress(p) };
}

function setup(options: { viewer?: boolean; tooBig?: string[]; rows?: Attachment[]; local?: Attachment[]; main?: boolean; beforeSnapshot?: (host: ReturnType<typeof fakeHost>) => void } = {}) {
  const host = fakeHost(options.tooBig);
  let n = 0;
  const commits: string[] = [];
  const fails: string[] = [];
  const removedRows: string[] = [];
  let active: string | null = 't1';
  const deps: ControllerDeps = {
    files: host.files as unknown as AttachmentHost,
    visible: (t) => t === 't1',
    allowed: (t) => t === 't1' && !options.viewer,
    id: () => `att_${(n += 1)}`,
    activeTask: () => active,
    localFiles: async () => { options.beforeSnapshot?.(host); return options.local ?? []; },
    now: () => new Date(Date.now()),
    rows: async () => options.rows ?? [],
    acceptDrop: (p) => p !== undefined && p.x < 100,
    liveIds: async () => [],
    commit: async (_t, id, name) => { commits.push(`${id}:${name}`); return { ok: true }; },
    removeRow: async (id) => { removedRows.push(id); return { ok: true }; },
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
    fail: (key = 'admin.err.generic') => void fails.push(key),
    mayDelete: (a, now) => a.deletedAt !== null && now.getTime() - Date.parse(a.deletedAt) >= 8000,
    undoMs: 8000,
    sweepOnStart: options.main ?? false,
    log: () => undefined,
  };
  const c = attachmentImportController(deps);
  return { c, host, commits, fails, removedRows, setActive: (t: string | null) => { active = t; } };
}

describe('attachment uploads', () => {
  it('records the files of an add but names the one over the limit, without a toast', async () => {
    const s = setup({ tooBig: ['/in/big.bin'] });
    await s.c.add('t1', ['/in/a.txt', '/in/big.bin', '/in/c.pdf']);
    expect(s.commits).toEqual(['att_1:a.txt', 'att_3:c.pdf']);
    expect(s.c.state('t1')).toMatchObject({ uploads: [], tooLarge: ['big.bin'] });
    expect(s.fails).toEqual([]);
    await s.c.add('t1', ['/in/d.txt']);
    expect(s.c.state('t1').tooLarge).toEqual([]);
  });

  it('removes a copy cancelled before the host knew of it and records nothing', async () => {
    const s = setup();
    s.host.files.import.mockImplementationOnce(async (_p: string, id: string) => {
      await s.c.cancel(id);
      return { localPath: `/data/attachments/${id}-a.txt`, sizeBytes: 1 };
    });
    await s.c.add('t1', ['/in/a.txt']);
    expect(s.commits).toEqual([]);
    expect(s.host.files.remove).toHaveBeenCalledWith('/data/attachments/att_1-a.txt');
    expect(s.fails).toEqual([]);
  });

  it('takes drops only on the active task\'s files section, and nothing for a viewer', async () => {
    const s = setup();
    await s.c.start();
    s.host.drop({ type: 'over', paths: [], position: { x: 10, y: 10 } });
    expect(s.c.state('t1').dropTarget).toBe(true);
    s.host.drop({ type: 'drop', paths: ['/in/x.txt'], position: { x: 500, y: 10 } });
    expect(s.c.state('t1').dropTarget).toBe(false);
    s.setActive(null);
    s.host.drop({ type: 'drop', paths: ['/in/x.txt'], position: { x: 10, y: 10 } });
    await vi.waitFor(() => expect(s.host.files.import).not.toHaveBeenCalled());

    const viewer = setup({ viewer: true });
    await viewer.c.pick('t1');
    await viewer.c.add('t1', ['/in/a.txt']);
    viewer.host.drop({ type: 'over', paths: [], position: { x: 10, y: 10 } });
    expect(viewer.host.files.pick).not.toHaveBeenCalled();
    expect(viewer.host.files.import).not.toHaveBeenCalled();
    expect(viewer.c.state('t1').dropTarget).toBe(false);
  });

  it('marks a file that is gone when opened as missing instead of failing', async () => {
    const s = setup();
    s.host.files.open.mockResolvedValueOnce('missing');
    await s.c.open(att('a1'));
    expect(s.c.state('t1').missing).toEqual(['a1']);
    expect(s.fails).toEqual([]);
  });
});

describe('file upkeep', () => {
  beforeEach(() => vi.useFakeTimers({ now: Date.parse('2026-03-01T10:00:00.000Z') }));
  afterEach(() => vi.useRealTimers());

  it('deletes a removed attachment\'s file after 8 s unless the removal was undone', async () => {
    const undone = setup({ rows: [att('a1')] });
    undone.c.removed(att('a1'));
    await vi.advanceTimersByTimeAsync(8000);
    expect(undone.host.files.remove).not.toHaveBeenCalled();

    const s = setup({ rows: [] });
    s.c.removed(att('a1'));
    await vi.advanceTimersByTimeAsync(7999);
    expect(s.host.files.remove).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(s.host.files.remove).toHaveBeenCalledWith('/data/attachments/a1-f');
    expect(s.removedRows).toEqual(['a1']);
  });

  it('sweeps at the main window\'s start keeping live and in-flight files, and cleans tombstoned ones', async () => {
    const gone = att('a2', 't1', { deletedAt: '2026-03-01T09:00:00.000Z' });
    // Another window's copy reports progress while this window starts: its file stays.
    const otherWindow = (h: ReturnType<typeof fakeHost>) => h.progress({ attachmentId: 'att_x', copied: 1, total: 2 });
    const s = setup({ main: true, local: [att('a1'), gone], beforeSnapshot: otherWindow });
    s.host.files.stat.mockResolvedValue(null);
    await s.c.start();
    expect(s.host.files.sweep).toHaveBeenCalledWith(['a1', 'att_x']);
    expect(s.removedRows).toEqual(['a2']);
  });
});
