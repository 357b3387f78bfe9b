// Delete confirmations: a token the delete dialog obtains for exactly the data
// it showed; any change to that data since makes the delete refused.
import type { DataSnapshot } from '../snapshot';

export type ConfirmationKind = 'deleteList' | 'deleteProject';

interface Registered {
  snapshot: string;
  kind: ConfirmationKind;
  id: string;
  valid: () => boolean;
  metadata: string | null;
}

// Weakly held, so a token dies with the dialog that asked for it.
const registered = new WeakMap<object, Registered>();

export function issueConfirmation(
  snapshot: DataSnapshot, kind: ConfirmationKind, id: string, valid: () => boolean, metadata: string | null = null,
): object {
  const token = Object.freeze({});
  registered.set(token, { snapshot: JSON.stringify(snapshot), kind, id, valid, metadata });
  return token;
}

/** True when the token was made for this delete, the data is unchanged and still visible. */
export function confirmationHolds(token: unknown, snapshot: DataSnapshot, kind: ConfirmationKind, id: string): boolean {
  if (typeof token !== 'object' || token === null) return false;
  const entry = registered.get(token);
  return entry !== undefined && entry.kind === kind && entry.id === id && entry.snapshot === JSON.stringify(snapshot) && entry.valid();
}

/** The metadata a list token was made with (its comment and attachment counts), for a re-check. */
export function confirmationMetadata(token: unknown): string | null {
  return typeof token === 'object' && token !== null ? (registered.get(token)?.metadata ?? null) : null;
}
