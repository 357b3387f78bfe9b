import { describe, expect, it } from 'vitest';
import { constantTimeEqual, deepLinkScheme, parseDeepLink, type DeepLinkOptions } from './deep-link';

const closed: DeepLinkOptions = { scheme: 'nivora', actionToken: null, allowedActions: [] };
const open: DeepLinkOptions = { scheme: 'nivora', actionToken: 'secret', allowedActions: ['done'] };

describe('parseDeepLink', () => {
  it.each([
    ['a list link', 'nivora://lists/l1', { kind: 'navigate', entry: { view: 'workspace', list: 'l1' } }],
    ['an upper-case scheme', 'NIVORA://lists/l1', { kind: 'navigate', entry: { view: 'workspace', list: 'l1' } }],
    ['a view with its query', 'nivora://board?group=status', { kind: 'navigate', entry: { view: 'board', options: { board: { group: 'status' } } } }],
    ['an invitation', 'nivora://join/AB%43D-EFGH', { kind: 'join', code: 'ABCD-EFGH', entry: { view: 'join', code: 'ABCD-EFGH' } }],
    ['an invitation with a trailing slash', 'nivora://Join/ABCD-EFGH/', { kind: 'join', code: 'ABCD-EFGH', entry: { view: 'join', code: 'ABCD-EFGH' } }],
  ])('accepts %s', (_label, text, result) => {
    expect(parseDeepLink(text, closed)).toEqual(result);
  });

  // Each refusal reason at its boundary; the length is tested before the scheme.
  it.each([
    ['a link over 2048 units with a wrong scheme', 'x://' + 'a'.repeat(2045), 'too-long'],
    ['a control character', 'nivora://lists/l1\n', 'malformed'],
    ['another scheme', 'https://lists/l1', 'scheme'],
    ['only a fragment', 'nivora://#frag', 'malformed'],
    ['nothing after the prefix', 'nivora://', 'malformed'],
    ['a dot-dot segment', 'nivora://lists/../x', 'traversal'],
    ['an encoded dot-dot segment', 'nivora://lists/%2e%2E', 'traversal'],
    ['an encoded backslash', 'nivora://lists/a%5Cb', 'malformed'],
    ['a backslash in the query', 'nivora://board?group=a\\b', 'malformed'],
    ['a query value that decodes to a tab', 'nivora://board?group=%09', 'malformed'],
    ['a broken escape in a segment', 'nivora://lists/%E0%A4', 'malformed'],
    ['two codes after join', 'nivora://join/ABCD/EFGH', 'malformed'],
    ['an empty code', 'nivora://join/', 'malformed'],
    ['a code with a broken escape', 'nivora://join/%ZZ', 'malformed'],
    ['a path no view knows', 'nivora://nowhere', 'unknown-route'],
    ['an action without a token in this program', 'nivora://action/done?k=secret&task=t1&n=1', 'action-token'],
  ])('refuses %s', (_label, text, reason) => {
    expect(parseDeepLink(text, closed)).toEqual({ kind: 'reject', reason });
  });

  it.each([
    ['a plain count', 'n=3', { kind: 'action', actionId: 'done', taskId: 't1', n: 3 }],
    ['a signed count', 'n=%2B3', { kind: 'reject', reason: 'action-invalid' }],
    ['a decimal count', 'n=3.0', { kind: 'reject', reason: 'action-invalid' }],
    ['an exponent', 'n=1e3', { kind: 'reject', reason: 'action-invalid' }],
    ['a count beyond safe integers', 'n=9007199254740992', { kind: 'reject', reason: 'action-invalid' }],
  ])('reads an action with %s', (_label, n, result) => {
    expect(parseDeepLink(`nivora://action/done?k=secret&task=t1&${n}`, open)).toEqual(result);
  });

  it('refuses a wrong token and an action that is not allowed', () => {
    expect(parseDeepLink('nivora://action/done?k=secreT&task=t1&n=1', open)).toEqual({ kind: 'reject', reason: 'action-token' });
    expect(parseDeepLink('nivora://action/wipe?k=secret&task=t1&n=1', open)).toEqual({ kind: 'reject', reason: 'action-invalid' });
  });
});

describe('link helpers', () => {
  it.each([
    ['release', 'nivora'],
    ['dev', 'nivora-dev'],
    ['e2e', 'nivora-e2e'],
    ['anything else', 'nivora-e2e'],
  ])('maps the %s identity to its scheme', (identity, scheme) => {
    expect(deepLinkScheme(identity)).toBe(scheme);
  });

  it('compares tokens by value and length', () => {
    expect(constantTimeEqual('abc', 'abc')).toBe(true);
    expect(constantTimeEqual('abc', 'abd')).toBe(false);
    expect(constantTimeEqual('abc', 'abcd')).toBe(false);
  });
});
