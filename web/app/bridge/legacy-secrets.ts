// Secrets an older build kept in the clear in page storage: read once and
// moved to the credential store. Storage that fails to answer holds nothing.
/** Where an older build kept secrets in the clear; read once and moved out. */
export const LEGACY_PREFIX = 'nivora-secret:';

export type LegacyStorage = Pick<Storage, 'getItem' | 'removeItem' | 'key' | 'length'>;
export type LegacySource = () => LegacyStorage | null | undefined;

function legacyStorage(legacy: LegacySource): LegacyStorage | null {
  try {
    return legacy() ?? null;
  } catch {
    return null;
  }
}

export function legacyRead(legacy: LegacySource, name: string): string | null {
  try {
    const raw = legacyStorage(legacy)?.getItem(LEGACY_PREFIX + name);
    return typeof raw === 'string' ? raw : null;
  } catch {
    return null;
  }
}

export function legacyRemove(legacy: LegacySource, match: (name: string) => boolean): void {
  const storage = legacyStorage(legacy);
  if (!storage) return;
  try {
    const names: string[] = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key?.startsWith(LEGACY_PREFIX) && match(key.slice(LEGACY_PREFIX.length))) names.push(key);
    }
    for (const key of names) storage.removeItem(key);
  } catch {
    // Storage that cannot be listed holds nothing we could move either.
  }
}
