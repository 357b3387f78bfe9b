import { describe, expect, it, vi } from 'vitest';
import { createSecretStore, type LegacyStorage } from './secret-store';

// A credential store behind the host, as the plugin answers: values by name,
// or {code, message} rejections while it refuses.
function fakeKeyring() {
  const items = new Map<string, string>();
  const state = { refusing: false };
  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
    if (state.refusing) throw { code: 'unavailable', message: 'credential store write: no Secret Service' };
    const name = args.name as string;
    switch (cmd) {
      case 'plugin:nivora-secrets|get': return items.get(name) ?? null;
      case 'plugin:nivora-secrets|set': items.set(name, args.value as string); return null;
      case 'plugin:nivora-secrets|remove': items.delete(name); return null;
      case 'plugin:nivora-secrets|remove_all': {
        const gone = [...items.keys()].filter((n) => n.startsWith(args.prefix as string));
        for (const n of gone) items.delete(n);
        return gone.length;
      }
      case 'plugin:nivora-secrets|names': return [...items.keys()].sort();
      default: throw { code: 'internal', message: `unknown ${cmd}` };
    }
  });
  return { items, state, invoke };
}

function legacyWith(entries: Record<string, string>): LegacyStorage & { items: Map<string, string> } {
  const items = new Map(Object.entries(entries));
  return {
    items,
    getItem: (k) => items.get(k) ?? null,
    removeItem: (k) => void items.delete(k),
    key: (i) => [...items.keys()][i] ?? null,
    get length() {
      return items.size;
    },
  };
}

describe('secret store', () => {
  it('keeps a secret written while the store refuses for this page only, and never logs it', async () => {
    const keyring = fakeKeyring();
    const log = vi.fn();
    keyring.state.refusing = true;
    const page = createSecretStore({ invoke: keyring.invoke, log });
    expect(await page.set('source.online.tokens', 'tok-123')).toBe(false);
    expect(await page.get('source.online.tokens')).toBe('tok-123');
    expect(await page.names()).toEqual(['source.online.tokens']);
    expect(log).toHaveBeenCalledWith('[secrets] write failed; kept for this session only');
    expect(JSON.stringify(log.mock.calls)).not.toContain('tok-123');
    keyring.state.refusing = false;
    const reloaded = createSecretStore({ invoke: keyring.invoke, log });
    expect(await reloaded.get('source.online.tokens')).toBeNull();
  });

  it('writes to the credential store and forgets the page copy', async () => {
    const keyring = fakeKeyring();
    const page = createSecretStore({ invoke: keyring.invoke, log: () => {} });
    keyring.state.refusing = true;
    await page.set('a', 'old');
    keyring.state.refusing = false;
    expect(await page.set('a', 'new')).toBe(true);
    expect(keyring.items.get('a')).toBe('new');
    expect(await page.get('a')).toBe('new');
  });

  it('moves a legacy secret into the credential store and then out of device storage', async () => {
    const keyring = fakeKeyring();
    const legacy = legacyWith({ 'nivora-secret:srv.tokens': 'legacy-tok', 'nivora.pref.theme': '"night"' });
    const page = createSecretStore({ invoke: keyring.invoke, legacy: () => legacy, log: () => {} });
    expect(await page.get('srv.tokens')).toBe('legacy-tok');
    expect(legacy.items.has('nivora-secret:srv.tokens')).toBe(false);
    expect(keyring.items.get('srv.tokens')).toBe('legacy-tok');
    expect(legacy.items.has('nivora.pref.theme')).toBe(true);
  });

  it('leaves a legacy secret in device storage while the credential store refuses it', async () => {
    const keyring = fakeKeyring();
    keyring.state.refusing = true;
    const legacy = legacyWith({ 'nivora-secret:srv.tokens': 'legacy-tok' });
    const page = createSecretStore({ invoke: keyring.invoke, legacy: () => legacy, log: () => {} });
    expect(await page.get('srv.tokens')).toBe('legacy-tok');
    expect(legacy.items.get('nivora-secret:srv.tokens')).toBe('legacy-tok');
  });

  it('removes by prefix in the store, the page and legacy storage, and lists the rest sorted', async () => {
    const keyring = fakeKeyring();
    const legacy = legacyWith({ 'nivora-secret:src.b': 'x' });
    const page = createSecretStore({ invoke: keyring.invoke, legacy: () => legacy, log: () => {} });
    await page.set('src.a', '1');
    await page.set('zeta', '2');
    keyring.state.refusing = true;
    await page.set('src.c', '3');
    keyring.state.refusing = false;
    await page.removeAll('src.');
    expect(await page.names()).toEqual(['zeta']);
    expect(legacy.items.size).toBe(0);
  });

  it.each([
    ['an empty name', ''],
    ['a leading digit', '1abc'],
    ['an empty segment', 'a..b'],
    ['a blank', 'a.b c'],
    ['a NUL that would alias another entry', 'source.a\0evil'],
    ['a control character', 'a.b\u0001'],
    ['a C1 control character', 'a.b\u0085'],
    ['a lone surrogate half', 'a.b\ud83d'],
  ])('refuses %s without calling the host', async (_label, name) => {
    const keyring = fakeKeyring();
    const page = createSecretStore({ invoke: keyring.invoke });
    await expect(page.get(name)).rejects.toThrow('invalid secret name');
    await expect(page.set(name, 'v')).rejects.toThrow('invalid secret name');
    expect(keyring.invoke).not.toHaveBeenCalled();
  });
});
