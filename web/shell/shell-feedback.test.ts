import { describe, expect, it } from 'vitest';
import { K } from '../core/k';
import { toastDurationOf } from '../ui/feedback/feedback-model';
import type { ToastInput } from '../ui/feedback/feedback-types';
import { desktopToastDuration } from './shell-feedback';

const run = () => {};

describe('the desktop shell toast lengths', () => {
  // Only a toast that carries the undo length without being an undo gets shortened.
  it.each<[string, ToastInput, number | null]>([
    ['a retry toast with the undo length', { key: 'a', tone: 'success', durationMs: K.toastUndoMs, action: { labelKey: 'common.retry', run } }, K.toastMs],
    ['an undo by label', { key: 'a', durationMs: K.toastUndoMs, action: { labelKey: 'common.undo', run } }, K.toastUndoMs],
    ['an undo by kind', { key: 'a', durationMs: K.toastUndoMs, action: { labelKey: 'x', kind: 'undo', run } }, K.toastUndoMs],
    ['a warning', { key: 'a', tone: 'warning', durationMs: K.toastUndoMs }, K.toastUndoMs],
    ['an error', { key: 'a', tone: 'error', durationMs: K.toastUndoMs }, null],
    ['another length', { key: 'a', durationMs: 1200 }, 1200],
  ])('gives %s its length', (_label, input, expected) => {
    expect(toastDurationOf(input, desktopToastDuration)).toBe(expected);
  });
});
