// An in-memory stand-in for the platform's secret store, with switches for
// the keyring failures tests need: a non-durable write and an unreadable name.
import type { Secrets } from './token-store';

export function memorySecrets() {
  const values = new Map<string, string>();
  const control = { durable: true, unreadable: new Set<string>() };
  const secrets: Secrets = {
    async get(name) {
      if (control.unreadable.has(name)) throw new Error('keyring refused');
      return values.get(name) ?? null;
    },
    async set(name, value) {
      values.set(name, value);
      return control.durable;
    },
    async remove(name) {
      values.delete(name);
    },
    async removeAll(prefix) {
      for (const name of [...values.keys()]) if (name.startsWith(prefix)) values.delete(name);
    },
  };
  return { secrets, values, control };
}
