// The device storage's key scheme, write results and the storage it works on.
export const STORAGE_KEY = /^nivora\.[A-Za-z][A-Za-z0-9_]*\.\S+$/;

export type WriteFailure = 'invalid-key' | 'unserializable' | 'unavailable' | 'quota';
export type WriteResult = { readonly ok: true } | { readonly ok: false; readonly reason: WriteFailure };

/** The part of the Web Storage interface used here. */
export type WebStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem' | 'key' | 'length'>;
