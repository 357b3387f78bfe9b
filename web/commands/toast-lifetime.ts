// How long a toast stays on screen: the one rule for a window's feedback store
// and for the feedback model that shows its toasts.
import { K } from '../core/k';

export type LifetimeAction = { readonly labelKey: string; readonly kind?: 'undo' };

export type LifetimeInput = {
  readonly tone?: string;
  readonly action?: LifetimeAction | null;
  /** A length of its own; null keeps the toast until it is closed. */
  readonly durationMs?: number | null;
};

/** An undo is known by its kind, or, without a kind, by its label. */
export const isUndoAction = (action: LifetimeAction | null | undefined): boolean =>
  Boolean(action && (action.kind === 'undo' || (action.kind === undefined && action.labelKey === 'common.undo')));

/** Milliseconds the toast lives; null while it waits to be closed (always for an error). */
export function toastLifetimeMs({ tone, action, durationMs }: LifetimeInput): number | null {
  if (tone === 'error') return null;
  if (durationMs !== undefined) return durationMs;
  if (isUndoAction(action)) return K.toastUndoMs;
  return tone === 'warning' ? K.toastWarnMs : K.toastMs;
}
