// Removing a server not in use, over real device storage; the host's replica
// files and journal are fakes at the platform seam.
import { describe, expect, it } from 'vitest';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { countServerWork, removableHere, removeIdleServer, type ServerRemovalPort } from './remove-server';

const server = { id: 'ds_a1', kind: 'server' as const, label: 'Office', url: 'https://a.example' };
const other = { id: 'ds_b2', kind: 'server', label: 'Home', url: 'https://b.example' };

function rig(inCopy: number | null, stored: Record<string, unknown> = {}) {
  const web = memoryWebStorage();
  for (const [k, v] of Object.entries(stored)) web.setItem(k, JSON.stringify(v));
  web.setItem('nivora.pref.dataSources', JSON.stringify([server, other, 'odd']));
  const done: string[] = [];
  let entries = [{ id: 'j1', sourceId: 'ds_a1' }, { id: 'j2', sourceId: 'local' }];
  const port: ServerRemovalPort = {
    storage: createDeviceStorage(() => web, () => {}),
    replicas: { pendingCount: async () => inCopy, remove: async (id) => void done.push(`files ${id}`) },
    journal: {
      list: async () => entries as never,
      remove: async (id) => {
        entries = entries.filter((e) => e.id !== id);
        done.push(`journal ${id}`);
        return entries.length;
      },
    },
    forgetCredentials: async (id) => void done.push(`tokens ${id}`),
  };
  return { web, done, port };
}

describe('removing a server not in use', () => {
  it.each([
    ['a readable copy', 3, { pending: 4, uncertain: false }],
    ['a copy that cannot be read', null, { pending: 1, uncertain: true }],
  ])('counts %s with its own failed writes', async (_label, inCopy, expected) => {
    expect(await countServerWork(rig(inCopy).port, server)).toEqual(expected);
  });

  it('removes the files, its failed writes, its credentials and its entry, keeping the others', async () => {
    const { web, done, port } = rig(0);
    await removeIdleServer(port, server);
    expect(done).toEqual(['files ds_a1', 'journal j1', 'tokens ds_a1']);
    expect(JSON.parse(web.getItem('nivora.pref.dataSources') ?? 'null')).toEqual([other, 'odd']);
  });

  it.each([
    ['the open server', 'ds_a1', {}, false],
    ['the server this device syncs with', 'local', { 'nivora.pref.localSyncTargetId': 'ds_a1' }, false],
    ['a server not in use', 'local', { 'nivora.pref.localSyncTargetId': 'ds_b2' }, true],
  ])('offers removal of %s: %s', (_label, openId, stored, removable) => {
    expect(removableHere(rig(0, stored).port.storage, openId, server)).toBe(removable);
  });
});
