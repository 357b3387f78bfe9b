import { describe, expect, it } from 'vitest';
import { InvalidIdError, assertId, composeId, createRandomIds, derivedIds, isValidId } from './ids';

const UUID = '0f8fad5b-d9cb-469f-a165-70867728950e';

describe('isValidId', () => {
  it.each([
    ['', false],
    ['a'.repeat(65), false],
    ['a'.repeat(64), true],
    ['a:b', false],
    ['a b', false],
    ['é', false],
    ['a', true],
    ['Z', true],
    ['tg_0123', true],
    ['a.b-c_d', true],
    [`task_${UUID}`, true],
  ])('%j → %s', (value, expected) => {
    expect(isValidId(value)).toBe(expected);
  });

  it('is false for non-text', () => {
    expect(isValidId(12)).toBe(false);
    expect(isValidId(null)).toBe(false);
  });

  it('assertId returns the id or throws InvalidIdError with the JSON text', () => {
    expect(assertId('abc')).toBe('abc');
    let error: unknown;
    try {
      assertId('a b');
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(InvalidIdError);
    expect((error as InvalidIdError).name).toBe('InvalidIdError');
    expect((error as InvalidIdError).message).toBe('invalid id: "a b"');
    expect((error as InvalidIdError).value).toBe('a b');
  });
});

describe('composeId and createRandomIds', () => {
  it('composes a prefix and a lower-case v4 UUID', () => {
    expect(composeId('task', UUID)).toBe(`task_${UUID}`);
  });

  it.each([
    ['upper case', UUID.toUpperCase()],
    ['version 1', '0f8fad5b-d9cb-169f-a165-70867728950e'],
    ['bad variant', '0f8fad5b-d9cb-469f-c165-70867728950e'],
    ['no hyphens', UUID.replace(/-/g, '')],
  ])('refuses a UUID that is %s', (_name, uuid) => {
    expect(() => composeId('task', uuid)).toThrow(new InvalidIdError(`task_${uuid}`).message);
  });

  it('refuses a prefix that makes an invalid id', () => {
    expect(() => composeId('a:b', UUID)).toThrow(InvalidIdError);
    expect(() => composeId('x'.repeat(28), UUID)).toThrow(InvalidIdError);
  });

  it('lower-cases the source UUID first', () => {
    const ids = createRandomIds(() => UUID.toUpperCase());
    expect(ids.next('cmt')).toBe(`cmt_${UUID}`);
  });

  it('draws a new UUID for every id', () => {
    let n = 0;
    const ids = createRandomIds(() => `00000000-0000-4000-8000-00000000000${n++}`);
    expect(ids.next('task')).toBe('task_00000000-0000-4000-8000-000000000000');
    expect(ids.next('pc')).toBe('pc_00000000-0000-4000-8000-000000000001');
  });
});

describe('derivedIds', () => {
  it('derives time entry ids', () => {
    expect(derivedIds.timeEntryImport('task_1')).toBe('te_imp_task_1');
    expect(derivedIds.timeEntryDemo('x')).toBe('te_demo_x');
  });

  it('throws when the derived id is not valid', () => {
    expect(() => derivedIds.timeEntryImport('a:b')).toThrow(InvalidIdError);
    expect(() => derivedIds.timeEntryDemo('x'.repeat(60))).toThrow(InvalidIdError);
  });
});
