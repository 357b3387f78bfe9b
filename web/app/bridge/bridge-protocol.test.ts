import { describe, expect, it } from 'vitest';
import { parseReply } from './bridge-protocol';

describe('parseReply', () => {
  it.each([
    ['a value', '{"ok":true,"value":{"label":"main"}}', { label: 'main' }],
    ['null for a missing value', '{"ok":true}', null],
  ])('resolves %s', (_label, reply, value) => {
    expect(parseReply(reply)).toEqual(value);
  });

  // Host errors stay objects and refusals stay text: callers branch on that.
  it.each([
    ['a command error object', '{"ok":false,"error":{"code":"io","message":"no data root"}}', { code: 'io', message: 'no data root' }],
    ['a refusal text', '{"ok":false,"error":"Command x not allowed by ACL"}', 'Command x not allowed by ACL'],
  ])('rejects with %s as sent', (_label, reply, error) => {
    let thrown: unknown;
    try {
      parseReply(reply);
    } catch (e) {
      thrown = e;
    }
    expect(thrown).toEqual(error);
  });

  it.each([
    ['not text', 42],
    ['not JSON', '{ok'],
    ['no ok member', '{"value":1}'],
  ])('refuses a malformed reply: %s', (_label, reply) => {
    expect(() => parseReply(reply)).toThrow('the host sent a malformed reply');
  });
});
