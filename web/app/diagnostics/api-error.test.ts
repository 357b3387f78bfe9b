import { describe, expect, it } from 'vitest';
import { apiErrorOf, apiErrorOfResponse, copyFor, serverErrorCopies, technicalDetails } from './api-error';

const answer = (status: number, body?: unknown) => ({ status, body });

describe('apiErrorOfResponse', () => {
  // Only a lost sign-in is definitive; a wrong password on 401 must not sign the user out.
  it.each([
    ['invalid_refresh on 401', 401, { error: 'invalid_refresh' }, true, 'auth.sessionExpired'],
    ['401 without a body', 401, undefined, true, 'admin.err.generic'],
    ['invalid_password on 401', 401, { error: 'invalid_password' }, false, 'acct.x.wrongPassword'],
    ['unauthorized on 403', 403, { error: 'unauthorized' }, false, 'auth.sessionExpired'],
  ])('decides definitiveness for %s', (_label, status, body, definitive, key) => {
    const error = apiErrorOfResponse(answer(status, body));
    expect(error.definitive).toBe(definitive);
    expect(error.copy.body).toBe(key);
  });

  // Minutes round up and never drop below one.
  it.each([
    ['30 s on 429', 429, { error: 'x', retry_after: 30 }, { n: 1 }],
    ['3601 s on 429', 429, { error: 'x', retry_after: 3601 }, { n: 61 }],
    ['0 s on a lock', 423, { error: 'locked', retry_after: 0 }, { n: 1 }],
    ['no retry_after', 429, { error: 'x' }, null],
    ['a negative wait', 429, { error: 'x', retry_after: -5 }, null],
    ['a wait on another status', 400, { error: 'x', retry_after: 60 }, null],
  ])('gives wait parameters for %s', (_label, status, body, params) => {
    expect(apiErrorOfResponse(answer(status, body)).params).toEqual(params);
  });

  it.each([
    ['401', 401, 'credentials'], ['402', 402, 'forbidden'], ['403', 403, 'forbidden'], ['404', 404, 'notFound'],
    ['409', 409, 'conflict'], ['410', 410, 'conflict'], ['503', 503, 'server'], ['422', 422, 'unknown'],
  ])('classifies status %s', (_label, status, cause) => {
    expect(apiErrorOfResponse(answer(status, {})).cause).toBe(cause);
  });

  it('keeps only well-formed codes and request ids in the details', () => {
    expect(apiErrorOfResponse(answer(400, { error: 'Bad Code!', request_id: 'abc 123' })).details).toEqual({
      code: null, status: 400, requestId: null,
    });
    expect(apiErrorOfResponse(answer(400, { error: 'invalid_body', request_id: 'abc123' })).details).toEqual({
      code: 'invalid_body', status: 400, requestId: 'abc123',
    });
  });
});

describe('copyFor', () => {
  it('knows the whole table of server codes', () => {
    expect(Object.keys(serverErrorCopies)).toHaveLength(75);
  });

  // Context overrides come before the base copy, and a fallback only replaces the generic one.
  it.each([
    ['503 in sync', '', 503, 'sync', 'src.sync.errorBody'],
    ['503 in app', '', 503, 'app', 'auth.serverError'],
    ['unknown code on 400 in shareInvite', 'whatever', 400, 'shareInvite', 'share.x.inviteFailed'],
    ['already_invited in shareInvite', 'already_invited', 400, 'shareInvite', 'share.x.inviteDuplicate'],
    ['a known code keeps its copy over the fallback', 'locked', 400, 'shareAccept', 'auth.throttled'],
    ['404 in shareJoin', 'not_found', 404, 'shareJoin', 'share.x.joinFailed'],
    ['email_taken in profile', 'email_taken', 409, 'profile', 'admin.err.exists'],
    ['an unknown context', 'invalid_code', 400, 'nowhere', 'auth.mfaInvalid'],
  ])('answers %s', (_label, code, status, context, key) => {
    expect(copyFor(code, status, context).body).toBe(key);
  });
});

describe('apiErrorOf', () => {
  const named = (name: string) => Object.assign(new Error('x'), { name });

  it.each([
    ['a TimeoutError', named('TimeoutError'), 'app', 'auth.networkBody', 'unreachable'],
    ['a TypeError from fetch', new TypeError('Failed to fetch'), 'app', 'auth.networkBody', 'unreachable'],
    ['an AbortError in source', named('AbortError'), 'source', 'src.err.unreachable', 'unreachable'],
    ['a thrown string', 'boom', 'app', 'admin.err.generic', 'unknown'],
    ['null', null, 'sessions', 'acct.x.sessionsError', 'unknown'],
    ['an answer object', { status: 404, body: { error: 'not_found' } }, 'shareJoin', 'share.x.joinFailed', 'notFound'],
    ['a status below 400', { status: 302 }, 'app', 'admin.err.generic', 'unknown'],
  ])('maps %s', (_label, value, context, key, cause) => {
    const error = apiErrorOf(value, context);
    expect(error.copy.body).toBe(key);
    expect(error.cause).toBe(cause);
  });
});

describe('technicalDetails', () => {
  const ulid = '01HZX3V9K2M4N6P8Q0R2S4T6V8';

  it.each([
    ['request_id', { request_id: ulid }, ulid],
    ['requestId', { requestId: ulid }, ulid],
    ['details.requestId', { details: { requestId: ulid } }, ulid],
    ['a request id that is no ULID', { request_id: 'abc123' }, null],
  ])('finds the request id in %s', (_label, body, id) => {
    expect(technicalDetails(answer(500, body)).requestId).toBe(id);
  });
});
