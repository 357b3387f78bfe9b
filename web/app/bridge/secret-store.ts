// Named secret values (sign-in tokens) in the desktop's credential store,
// reached through the host. When the store does not answer, a value lives in
// this page's memory only. Values never reach device storage, logs or the bus.
import { secretErrorOf, type HostError } from './host-errors';
import type { Invoke } from './bridge';
import { legacyRead, legacyRemove, type LegacySource } from './legacy-secrets';

// No control characters (a NUL cuts the name short in the keyring, aliasing
// another entry) and no lone surrogate halves (the host would read U+FFFD).
const NAME = /^[A-Za-z][A-Za-z0-9_-]*(\.[^\s.\p{Cc}\p{Cs}]+)*$/u;
export { LEGACY_PREFIX, type LegacyStorage } from './legacy-secrets';

function checkName(name: unknown): asserts name is string {
  if (typeof name !== 'string' || !NAME.test(name)) throw new Error('invalid secret name');
}

export type SecretStoreOptions = {
  readonly invoke: Invoke;
  readonly legacy?: LegacySource;
  readonly log?: (message: string) => void;
};

export function createSecretStore({ invoke, legacy = () => null, log = (m) => console.warn(m) }: SecretStoreOptions) {
  const memory = new Map<string, string>();

  const call = async (cmd: string, args: Record<string, unknown>): Promise<unknown> => {
    try {
      return await invoke(`plugin:nivora-secrets|${cmd}`, args);
    } catch (error) {
      throw secretErrorOf(error);
    }
  };
  const keptForSession = (operation: 'write' | 'remove' | 'listing') =>
    log(`[secrets] ${operation} failed; kept for this session only`);

  async function write(name: string, value: string): Promise<boolean> {
    try {
      await call('set', { name, value });
      memory.delete(name);
      return true;
    } catch {
      memory.set(name, value);
      keptForSession('write');
      return false;
    }
  }

  return {
    async get(name: string): Promise<string | null> {
      checkName(name);
      const held = memory.get(name);
      if (held !== undefined) return held;
      try {
        const stored = await call('get', { name });
        if (typeof stored === 'string') return stored;
      } catch (error) {
        if ((error as HostError).nativeCode === 'invalid_argument') throw error;
      }
      const old = legacyRead(legacy, name);
      if (old === null) return null;
      // The clear-text copy goes only once the credential store holds the value.
      if (await write(name, old)) legacyRemove(legacy, (n) => n === name);
      return old;
    },
    async set(name: string, value: string): Promise<boolean> {
      checkName(name);
      if (typeof value !== 'string') throw new TypeError('a secret value must be text');
      return write(name, value);
    },
    async remove(name: string): Promise<void> {
      checkName(name);
      memory.delete(name);
      legacyRemove(legacy, (n) => n === name);
      try {
        await call('remove', { name });
      } catch {
        keptForSession('remove');
      }
    },
    async removeAll(prefix: string): Promise<void> {
      for (const name of [...memory.keys()]) if (name.startsWith(prefix)) memory.delete(name);
      legacyRemove(legacy, (n) => n.startsWith(prefix));
      try {
        await call('remove_all', { prefix });
      } catch {
        keptForSession('remove');
      }
    },
    async names(prefix = ''): Promise<string[]> {
      const found = new Set([...memory.keys()].filter((n) => n.startsWith(prefix)));
      try {
        const stored = await call('names', { prefix });
        if (Array.isArray(stored)) for (const n of stored) if (typeof n === 'string') found.add(n);
      } catch {
        keptForSession('listing');
      }
      return [...found].sort();
    },
  };
}

export type SecretStore = ReturnType<typeof createSecretStore>;
