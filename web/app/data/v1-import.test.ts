import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createV1ImportWiring, pendingV1Importer, v1ImportOption, type V1ImportWiring } from './v1-import';

type Answers = Readonly<Record<string, unknown>>;

// The host as the wiring sees it: one answer (or thrown rejection) per plugin command.
function wiringOver(answers: Answers, rejections: Answers = {}) {
  const invoke = vi.fn(async (cmd: string, _args: Record<string, unknown>) => {
    const name = cmd.replace(/^plugin:nivora-db\|/, '');
    if (name in rejections) throw rejections[name];
    return answers[name] ?? null;
  });
  const wiring = createV1ImportWiring({
    invoke,
    repos: { kind: 'repos' },
    clock: { now: () => new Date('2026-03-01T10:00:00.000Z') },
    deviceId: 'dev_1',
    timeZone: 'America/New_York',
  });
  return { invoke, wiring };
}

type Call = (w: V1ImportWiring<unknown>) => Promise<unknown>;
const probe: Call = (w) => w.probe();
const copy: Call = (w) => w.copy();
const copyAttachments: Call = (w) => w.copyAttachments(['a.png']);
const attachmentDir: Call = (w) => w.attachmentDir();

describe('the 1.x import wiring', () => {
  it('passes well-formed answers on, with a wal copy only when the host says exactly true', async () => {
    const { wiring, invoke } = wiringOver({
      probe_v1_store: { path: '/home/u/.config/old/nivora.db', sizeBytes: 4096, modifiedAt: 1_700_000_000_000 },
      copy_file: { tempDir: '/tmp/nivora2-import-1', dbPath: '/tmp/nivora2-import-1/nivora.db', walCopied: 'yes', attempts: 2 },
      copy_v1_attachments: { copied: ['a.png'], missing: [] },
      path_of: '/data/attachments',
    });
    expect(await wiring.probe()).toEqual({ path: '/home/u/.config/old/nivora.db', sizeBytes: 4096, modifiedAt: 1_700_000_000_000 });
    expect(await wiring.copy()).toEqual({ tempDir: '/tmp/nivora2-import-1', dbPath: '/tmp/nivora2-import-1/nivora.db', walCopied: false, attempts: 2 });
    expect(await wiring.copyAttachments(['a.png', 'b.pdf'])).toEqual({ copied: ['a.png'], missing: [] });
    expect(await wiring.attachmentDir()).toBe('/data/attachments');
    await wiring.removeTemp('/tmp/nivora2-import-1');
    expect(invoke.mock.calls.map(([cmd, args]) => [cmd, args])).toEqual([
      ['plugin:nivora-db|probe_v1_store', {}],
      ['plugin:nivora-db|copy_file', {}],
      ['plugin:nivora-db|copy_v1_attachments', { names: ['a.png', 'b.pdf'] }],
      ['plugin:nivora-db|path_of', { name: 'attachments' }],
      ['plugin:nivora-db|remove_temp', { tempDir: '/tmp/nivora2-import-1' }],
    ]);
    expect([wiring.now(), wiring.synced, wiring.timeZone, wiring.deviceId, wiring.fallbackList]).toEqual([
      '2026-03-01T10:00:00.000Z', false, 'America/New_York', 'dev_1', null,
    ]);
  });

  it('reads no 1.x store as null', async () => {
    expect(await wiringOver({ probe_v1_store: null }).wiring.probe()).toBeNull();
  });

  it.each([
    ['a probe that is not an object', probe, { probe_v1_store: 'nivora.db' }, 'v1 store'],
    ['a probe without a path', probe, { probe_v1_store: { sizeBytes: 1, modifiedAt: 1 } }, 'path'],
    ['a size that is not finite', probe, { probe_v1_store: { path: 'p', sizeBytes: Infinity, modifiedAt: 1 } }, 'sizeBytes'],
    ['a time given as text', probe, { probe_v1_store: { path: 'p', sizeBytes: 1, modifiedAt: '2026' } }, 'modifiedAt'],
    ['a copy that is a list', copy, { copy_file: [] }, 'v1 copy'],
    ['a copy without its folder', copy, { copy_file: { dbPath: 'd', attempts: 2 } }, 'tempDir'],
    ['a copy without its file', copy, { copy_file: { tempDir: 't', attempts: 2 } }, 'dbPath'],
    ['a copy without attempts', copy, { copy_file: { tempDir: 't', dbPath: 'd' } }, 'attempts'],
    ['an attachment copy that is null', copyAttachments, { copy_v1_attachments: null }, 'v1 attachment copy'],
    ['an attachment list that is not a list', copyAttachments, { copy_v1_attachments: { copied: 'a.png', missing: [] } }, 'attachment list'],
    ['an attachment name that is a number', copyAttachments, { copy_v1_attachments: { copied: [], missing: [7] } }, 'attachment name'],
    ['an attachment folder that is not text', attachmentDir, { path_of: { path: '/x' } }, 'path'],
  ] as const)('refuses %s', async (_label, run, answers, what) => {
    await expect(run(wiringOver(answers).wiring)).rejects.toMatchObject({ code: 'internal', message: `nivora-db returned an invalid ${what}` });
  });

  it.each([
    ['no 1.x store to copy', 'copy_file', { code: 'v1_not_found', message: 'no Nivora 1.x store' }, 'io_error'],
    ['a 1.x store that kept changing', 'copy_file', { code: 'v1_copy_unstable', message: 'Nivora 1.x kept writing during the copy' }, 'state_mismatch'],
    ['a folder outside the import folders', 'remove_temp', { code: 'outside_scope', message: 'remove_temp: only import folders' }, 'permission_blocked'],
  ] as const)('maps the plugin error of %s to a UI code and keeps the plugin code', async (_label, cmd, rejection, code) => {
    const { wiring } = wiringOver({}, { [cmd]: rejection });
    const run = cmd === 'copy_file' ? wiring.copy() : wiring.removeTemp('/etc');
    await expect(run).rejects.toMatchObject({ code, nativeCode: rejection.code, message: rejection.message });
  });

  it('hands the wiring to the importer, and refuses until the importer exists', async () => {
    const { wiring } = wiringOver({ probe_v1_store: null });
    const seen: unknown[] = [];
    const option = v1ImportOption(wiring, {
      detectV1Store: async (p) => ({ found: (await p()) !== null }),
      readLegacyStore: async () => ({ shape: 'v1' }),
      runV1Import: async (w) => {
        seen.push(w.deviceId, await w.readShape(w.openReadOnly('/tmp/nivora2-import-1/nivora.db'), '2026-01-01T00:00:00.000Z'));
        return 'restored';
      },
    });
    expect(await option.detect()).toEqual({ found: false });
    expect(await option.run()).toBe('restored');
    expect(seen).toEqual(['dev_1', { shape: 'v1' }]);
    const pending = v1ImportOption(wiring, pendingV1Importer);
    await expect(pending.detect()).rejects.toMatchObject({ code: 'unsupported' });
  });
});

describe('the 1.x import wiring on the real plugin', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness.stop());

  it('finds the attachments folder in the data root and opens a copied store read-only', async () => {
    const wiring = createV1ImportWiring({ invoke: harness.invoke, repos: null, clock: { now: () => new Date(0) }, deviceId: 'dev_1' });
    expect(await wiring.attachmentDir()).toBe(join(harness.dataRoot, 'attachments'));
    const writable = harness.open('copy.db');
    await writable.execute('CREATE TABLE t (x INTEGER)');
    await writable.execute('INSERT INTO t VALUES (1)');
    await writable.close();
    const copy = wiring.openReadOnly(join(harness.dataRoot, 'copy.db'));
    expect(copy.readOnly).toBe(true);
    expect(await copy.select('SELECT x FROM t')).toEqual([{ x: 1 }]);
    await expect(copy.execute('INSERT INTO t VALUES (2)')).rejects.toThrow();
    await copy.close();
  });
});
