import { describe, expect, it, vi } from 'vitest';
import { createDesktopFiles, toHostError } from './desktop-files';

const LIMIT = 26214400;

/** A host answering each command from `answers` (an Error-like object with a code rejects). */
function host(answers: Record<string, unknown>) {
  return vi.fn(async (cmd: string, _args?: unknown) => {
    const answer = answers[cmd];
    if (typeof answer === 'object' && answer !== null && 'code' in answer) throw answer;
    return answer;
  });
}

describe('toHostError', () => {
  it.each([
    ['boom', { message: 'boom', code: 'internal', nativeCode: undefined }],
    [{ code: 'outside_scope', message: 'the file was not picked or dropped' }, { code: 'permission_blocked', nativeCode: 'outside_scope' }],
    [{ code: 'toString' }, { code: 'internal', nativeCode: 'toString', message: 'nivora-db call failed' }],
  ])('maps %j', (failure, want) => {
    expect(toHostError(failure)).toMatchObject(Object.fromEntries(Object.entries(want).filter(([, v]) => v !== undefined)));
  });
});

describe('attachment operations', () => {
  it('imports a picked file under the name the host and this twin agree on', async () => {
    const invoke = host({
      'plugin:dialog|open': ['/home/u/a<b>.txt', '/home/u/c.pdf'],
      'plugin:nivora-db|attachment_import': { localPath: '/data/attachments/att_1-ab.txt', sizeBytes: 3 },
    });
    const { attachments } = createDesktopFiles({ invoke });
    await expect(attachments.pick()).resolves.toEqual(['/home/u/a<b>.txt', '/home/u/c.pdf']);
    await expect(attachments.import('/home/u/a<b>.txt', 'att_1')).resolves.toEqual({ localPath: '/data/attachments/att_1-ab.txt', sizeBytes: 3 });
    expect(invoke).toHaveBeenLastCalledWith('plugin:nivora-db|attachment_import', {
      sourcePath: '/home/u/a<b>.txt', attachmentId: 'att_1', originalName: 'a<b>.txt', maxBytes: LIMIT,
    });
    // The host succeeded, but under a name this side would not give: refused.
    await expect(attachments.import('/home/u/a<b>.txt', 'att_2')).rejects.toMatchObject({ message: 'invalid attachment copy' });
  });

  it.each([
    ['a cancelled pick', { 'plugin:dialog|open': null }, (f: Files) => f.pick(), []],
    ['a missing file', { 'plugin:nivora-db|attachment_stat': null }, (f: Files) => f.open('/x'), 'missing'],
  ])('answers %s', async (_label, answers, call, want) => {
    await expect(call(createDesktopFiles({ invoke: host(answers) }).attachments)).resolves.toEqual(want);
  });

  it.each([
    ['a malformed pick', { 'plugin:dialog|open': [''] }, (f: Files) => f.pick(), 'invalid attachment selection'],
    ['a negative size', { 'plugin:nivora-db|attachment_stat': -1 }, (f: Files) => f.stat('/x'), 'invalid attachment size'],
    ['a remove that answers', { 'plugin:nivora-db|attachment_remove': 'ok' }, (f: Files) => f.remove('/x'), 'file operation was not confirmed'],
    ['a short write', { 'plugin:nivora-db|attachment_write_bytes': { path: '/p', sizeBytes: 1 } }, (f: Files) => f.writeBytes('att_1', 'a', new Uint8Array(2)), 'invalid attachment write'],
  ])('refuses %s', async (_label, answers, call, message) => {
    await expect(call(createDesktopFiles({ invoke: host(answers) }).attachments)).rejects.toMatchObject({ message, nativeCode: 'internal' });
  });

  it('refuses a block over the limit without calling the host', async () => {
    const invoke = host({});
    await expect(createDesktopFiles({ invoke }).attachments.writeBytes('att_1', 'a', new Uint8Array(LIMIT + 1)))
      .rejects.toMatchObject({ code: 'unsupported', nativeCode: 'too_large' });
    expect(invoke).not.toHaveBeenCalled();
  });
});

type Files = ReturnType<typeof createDesktopFiles>['attachments'];

describe('openBackup', () => {
  const BACKUP_MAX = 33554432;
  it('reads the picked backup up to the limit', async () => {
    const invoke = host({ 'plugin:dialog|open': '/home/u/b.json', 'plugin:fs|stat': { size: BACKUP_MAX }, 'plugin:fs|read_text_file': '{"a":"é"}' });
    const opened = await createDesktopFiles({ invoke }).openBackup();
    expect(opened?.name).toBe('b.json');
    expect(new TextDecoder().decode(opened?.bytes)).toBe('{"a":"é"}');
    expect(invoke).toHaveBeenCalledWith('plugin:dialog|open', { options: { multiple: false, directory: false, filters: [{ name: 'JSON', extensions: ['json'] }] } });
  });

  it('refuses a backup one byte over the limit before reading it, and answers null when cancelled', async () => {
    const invoke = host({ 'plugin:dialog|open': '/b.json', 'plugin:fs|stat': { size: BACKUP_MAX + 1 } });
    await expect(createDesktopFiles({ invoke }).openBackup()).rejects.toMatchObject({ nativeCode: 'too_large' });
    expect(invoke.mock.calls.map((c) => c[0])).not.toContain('plugin:fs|read_text_file');
    await expect(createDesktopFiles({ invoke: host({ 'plugin:dialog|open': null }) }).openBackup()).resolves.toBeNull();
  });
});
