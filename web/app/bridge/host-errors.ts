// Host and plugin rejections become errors with a UI code the web UI can
// switch on, keeping the host's own code as `nativeCode`.
import type { Invoke } from './bridge';

export type UiErrorCode = 'internal' | 'unsupported' | 'state_mismatch' | 'io_error' | 'permission_blocked';
export type HostError = Error & { readonly code: string; readonly nativeCode?: string };

const DB_CODES: Readonly<Record<string, UiErrorCode>> = {
  invalid_argument: 'internal', constraint: 'internal', sql_error: 'internal', internal: 'internal',
  unsupported: 'unsupported', too_large: 'unsupported',
  guard_mismatch: 'state_mismatch', cancelled: 'state_mismatch', v1_copy_unstable: 'state_mismatch',
  disk_full: 'io_error', locked: 'io_error', corrupt: 'io_error', read_only: 'io_error', io_error: 'io_error',
  unavailable: 'io_error', v1_not_found: 'io_error',
  outside_scope: 'permission_blocked',
};

const SECRET_CODES: Readonly<Record<string, UiErrorCode>> = {
  invalid_argument: 'internal', internal: 'internal', unavailable: 'io_error', locked: 'io_error',
};

export function hostError(code: string, message: string, nativeCode?: string, cause?: unknown): HostError {
  return Object.assign(new Error(message, cause === undefined ? undefined : { cause }), { code, ...(nativeCode === undefined ? {} : { nativeCode }) });
}

function normalise(table: Readonly<Record<string, UiErrorCode>>, fallbackMessage: string) {
  return (rejection: unknown): HostError => {
    const r = typeof rejection === 'object' && rejection !== null ? (rejection as Record<string, unknown>) : {};
    // A failure without a code of its own is the host's internal one.
    const native = typeof r.code === 'string' ? r.code : 'internal';
    const message =
      typeof r.message === 'string' && r.message !== '' ? r.message
      : typeof rejection === 'string' && rejection !== '' ? rejection
      : fallbackMessage;
    const code = Object.hasOwn(table, native) ? (table[native] as UiErrorCode) : 'internal';
    return hostError(code, message, native, rejection);
  };
}

export const dbErrorOf = normalise(DB_CODES, 'nivora-db call failed');
export const secretErrorOf = normalise(SECRET_CODES, 'nivora-secrets call failed');

/** `invoke`, with every rejection turned into the error `errorOf` makes of it. */
export function mapRejections(invoke: Invoke, errorOf: (rejection: unknown) => HostError): Invoke {
  return async (cmd, args) => {
    try {
      return await invoke(cmd, args);
    } catch (error) {
      throw errorOf(error);
    }
  };
}

/** An error for a feature this system does not offer, in the fixed wording. */
export const unsupported = (feature: string): HostError =>
  hostError('unsupported', `${feature} is not available on this system`);
