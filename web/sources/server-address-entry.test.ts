// Typing a server's address: probes are fakes at the network seam; storage is real.
import { describe, expect, it } from 'vitest';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import type { HealthProbe } from '../sync/server-health';
import { createServerAddressEntry } from './server-address-entry';

const KEY = 'nivora.pref.dataSources';
const health = (auth: string): HealthProbe => ({ kind: 'response', status: 200, body: JSON.stringify({ service: 'nivora-server', auth }) });
const down: HealthProbe = { kind: 'network-error' };

type Answers = Readonly<Record<string, HealthProbe>>;

function rig(answers: Answers, stored: unknown[] = []) {
  const web = memoryWebStorage();
  web.setItem(KEY, JSON.stringify(stored));
  const asked: string[] = [];
  const storage = createDeviceStorage(() => web, () => {});
  const probe = async (url: string) => {
    asked.push(url);
    return answers[url] ?? down;
  };
  return { web, asked, storage, entry: createServerAddressEntry({ storage, now: () => 36, probe }) };
}

describe('createServerAddressEntry', () => {
  it.each([
    ['nothing', '', 'empty', null],
    ['not an address', 'two words', 'invalid', null],
    ['plain http to a public host', 'http://tasks.example.org', 'publicHttp', 'http://tasks.example.org'],
    ['plain http on the local network', 'http://192.168.1.10:8787', 'typed', 'http://192.168.1.10:8787'],
    ['a public host without a scheme', 'tasks.example.org', 'typed', 'https://tasks.example.org'],
  ])('reads %s as %s', (_label, address, phase, resolved) => {
    const { entry } = rig({});
    entry.setAddress(address);
    expect({ phase: entry.get().phase, resolved: entry.get().resolved }).toEqual({ phase, resolved });
  });

  it.each([
    ['tries https first and saves the http that answered', 'nas.local:8787', { 'http://nas.local:8787': health('accounts') }, 'ok', ['https://nas.local:8787', 'http://nas.local:8787'], true],
    ['stops at the https that answered', 'nas.local:8787', { 'https://nas.local:8787': health('public') }, 'ok', ['https://nas.local:8787'], false],
    ['says when another service answers', 'https://tasks.example.org', { 'https://tasks.example.org': health('oauth') }, 'notNivora', ['https://tasks.example.org'], false],
    ['says when nothing answers', 'https://tasks.example.org', {}, 'unreachable', ['https://tasks.example.org'], false],
  ])('%s', async (_label, address, answers: Answers, phase, asked, accounts) => {
    const r = rig(answers);
    r.entry.setAddress(address);
    await r.entry.test();
    expect({ phase: r.entry.get().phase, accounts: r.entry.get().accounts, asked: r.asked }).toEqual({ phase, accounts, asked });
  });

  it('refuses public plain http at once, without probing', async () => {
    const r = rig({ 'http://tasks.example.org': health('public') });
    r.entry.setAddress('http://tasks.example.org');
    await r.entry.test();
    expect({ phase: r.entry.get().phase, asked: r.asked }).toEqual({ phase: 'publicHttp', asked: [] });
  });

  it('finds a server already added without probing it', async () => {
    const r = rig({}, [{ id: 'ds_a', kind: 'server', label: '', url: 'https://tasks.example.org' }]);
    r.entry.setAddress('TASKS.example.org/');
    await r.entry.test();
    expect({ phase: r.entry.get().phase, asked: r.asked }).toEqual({ phase: 'duplicate', asked: [] });
  });

  it('gives up on an https try the server takes and never answers, and reaches it over http', async () => {
    const web = memoryWebStorage();
    const storage = createDeviceStorage(() => web, () => {});
    const hangsOnHttps = (url: string, signal: AbortSignal) => (url.startsWith('https:')
      ? new Promise<HealthProbe>((_done, fail) => signal.addEventListener('abort', () => fail(new Error('aborted'))))
      : Promise.resolve(health('public')));
    const entry = createServerAddressEntry({ storage, now: () => 1, probe: hangsOnHttps, limitMs: 20 });
    entry.setAddress('192.168.1.20:8080');
    await entry.test();
    expect({ phase: entry.get().phase, resolved: entry.get().resolved }).toEqual({ phase: 'ok', resolved: 'http://192.168.1.20:8080' });
  });

  it('drops the late answer of a test the person typed over', async () => {
    let release: (p: HealthProbe) => void = () => {};
    const web = memoryWebStorage();
    const storage = createDeviceStorage(() => web, () => {});
    const entry = createServerAddressEntry({ storage, now: () => 1, probe: () => new Promise<HealthProbe>((done) => { release = done; }) });
    entry.setAddress('https://one.example');
    const first = entry.test();
    entry.setAddress('https://two.example');
    release(health('public'));
    await first;
    expect(entry.get().phase).toBe('typed');
    expect(entry.connect()).toBeNull();
  });

  it('saves the address that answered with its name, and keeps other entries', async () => {
    const odd = { id: 'x', kind: 'server', label: '', url: 'ftp://x' };
    const r = rig({ 'http://nas.local:8787': health('public') }, [odd]);
    r.entry.setName(' Home ');
    r.entry.setAddress('nas.local:8787');
    r.entry.setFork('open');
    await r.entry.test();
    const result = r.entry.connect();
    const entry = { id: 'ds_10', kind: 'server', label: 'Home', url: 'http://nas.local:8787' };
    expect(result).toEqual({ ok: true, entry, fork: 'open', accounts: false });
    expect(JSON.parse(r.web.getItem(KEY) ?? '[]')).toEqual([odd, entry]);
  });

  it('will not save the new address of a server removed meanwhile', async () => {
    const web = memoryWebStorage();
    const storage = createDeviceStorage(() => web, () => {});
    const edit = { id: 'ds_a', name: 'Office', address: 'https://old.example' };
    const entry = createServerAddressEntry({ storage, now: () => 1, probe: async () => health('public') }, edit);
    entry.setAddress('https://new.example');
    await entry.test();
    expect(entry.connect()).toEqual({ ok: false, reason: 'unavailable' });
    expect(entry.get().saveError).toEqual({ reason: 'unavailable', label: 'Office' });
    expect(web.getItem(KEY)).toBeNull();
  });
});
