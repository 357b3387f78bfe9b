// @vitest-environment jsdom
// The welcome after the move to the online data: when it opens, and the
// merge choice through its states (choose, working, failed, done).
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { z } from 'zod';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { mountOnlineWelcome } from '../../accounts/online/welcome-opener';
import { registerReplicaHooks, type MergeAnswer, type MergeDirection } from '../../sync/engine/replica-hooks';
import { SyncOverlays } from './SyncOverlays';

afterEach(cleanup);

const KEY = 'nivora.pref.onlineWelcome';
const online = { kind: 'online', id: 'online' } as const;
type App = ReturnType<typeof bareApp>;

function setUp(o: { readonly merge: boolean; readonly ageMs?: number; readonly sourceId?: string; readonly answers?: MergeAnswer[] | null; readonly boundTo?: string }) {
  const app = bareApp('main', { source: online });
  const at = new Date(app.platform.clock.now().getTime() - (o.ageMs ?? 1000)).toISOString();
  app.platform.storage.write(KEY, { sourceId: o.sourceId ?? 'online', merge: o.merge, at });
  if (o.boundTo) app.platform.storage.write('nivora.pref.localSyncTargetId', o.boundTo);
  const calls: MergeDirection[] = [];
  const answers = [...(o.answers ?? [])];
  registerReplicaHooks(app.platform.storage, 'online', {
    ...(o.answers === null ? {} : { mergeWithDevice: (d: MergeDirection) => (calls.push(d), Promise.resolve(answers.shift() as MergeAnswer)) }),
    stopTransport: () => Promise.resolve(), origin: 'http://127.0.0.1:1', credentialSourceId: 'online',
    keepCopy: () => Promise.resolve(), removeCopy: () => Promise.resolve(), reset: () => Promise.resolve(true),
  });
  return { app, calls };
}

const record = (app: App) => app.platform.storage.read(KEY, z.unknown(), null);
const click = (act: string, arg?: string) =>
  fireEvent.click(document.querySelector(`[data-act=${act}]${arg ? `[data-arg=${arg}]` : ''}`) as HTMLElement);
const text = () => document.body.textContent ?? '';

describe('opening the welcome after the restart', () => {
  it.each([
    ['a fresh note asking to merge', { merge: true, answers: [] }, { type: 'onlineWelcome', merge: true }],
    ['a note without data to merge', { merge: false }, { type: 'onlineWelcome', merge: false }],
    ['a replica that cannot merge', { merge: true, answers: null }, { type: 'onlineWelcome', merge: false }],
    ['a device bound to an unlisted server', { merge: true, answers: [], boundTo: 'srv-gone' }, { type: 'onlineWelcome', merge: true, syncedWith: '' }],
    ['a note older than half an hour', { merge: true, answers: [], ageMs: 1_800_001 }, null],
    ['a note for another source', { merge: true, answers: [], sourceId: 'srv-1' }, null],
  ])('%s', (_label, o, expected) => {
    const { app } = setUp(o);
    mountOnlineWelcome(app);
    expect(app.ui.get().overlay).toEqual(expected);
  });

  it('waits for the open overlay to close', () => {
    const { app } = setUp({ merge: false });
    app.ui.patch({ overlay: { type: 'sync' } });
    mountOnlineWelcome(app);
    expect(app.ui.get().overlay).toEqual({ type: 'sync' });
    app.ui.patch({ overlay: null });
    expect(app.ui.get().overlay).toEqual({ type: 'onlineWelcome', merge: false });
  });
});

async function openDialog(o: Parameters<typeof setUp>[0]) {
  const set = setUp(o);
  mountOnlineWelcome(set.app);
  render(<AppRoot container={set.app}><SyncOverlays /></AppRoot>);
  await screen.findByText('Welcome to Nivora Online');
  return set;
}

const ok = (uploaded: number, downloaded: number): MergeAnswer => ({ ok: true, uploaded, downloaded });

describe('the welcome dialog', () => {
  it('without a merge says the tasks now sync and Done removes the note', async () => {
    const { app } = await openDialog({ merge: false });
    expect(text()).toContain('Your tasks now stay in sync across your devices.');
    act(() => click('welcomeDone'));
    expect(app.ui.get().overlay).toBeNull();
    expect(record(app)).toBeNull();
  });

  it.each([
    ['both ways', 'both', [ok(2, 1)], ['both'], ['Uploaded 2 tasks to Nivora Online.', 'Copied 1 task from Nivora Online to this device.']],
    ['a download that copied nothing', 'download', [ok(0, 0)], ['download'], ['Nothing new to copy. Your tasks were already in both places.']],
    ['an upload that failed offline, then a retry', 'upload', [{ ok: false, reason: 'offline', uploaded: 1, downloaded: 0 }, ok(2, 0)], ['upload', 'upload'],
      ['Uploaded 3 tasks to Nivora Online.']],
  ] as const)('%s', async (_label, choice, answers, directions, lines) => {
    const { app, calls } = await openDialog({ merge: true, answers: [...answers] });
    expect(text()).toContain('This device has tasks of its own. What should happen to them?');
    act(() => click('mergeChoice', choice));
    await act(async () => click('mergeContinue'));
    if (answers.length > 1) {
      expect(text()).toContain('Couldn’t reach Nivora Online. Nothing changed on this device.');
      expect(record(app)).not.toBeNull();
      await act(async () => click('mergeRetry'));
    }
    for (const line of lines) expect(text()).toContain(line);
    expect(calls).toEqual(directions);
    expect(text()).toContain('Your tasks now stay in sync across your devices.');
    expect(record(app)).toBeNull();
    act(() => click('welcomeDone'));
    expect(app.ui.get().overlay).toBeNull();
  });

  it('keeping them separate copies nothing and closes', async () => {
    const { app, calls } = await openDialog({ merge: true, answers: [] });
    act(() => click('mergeChoice', 'separate'));
    act(() => click('mergeContinue'));
    expect(calls).toEqual([]);
    expect(app.ui.get().overlay).toBeNull();
    expect(record(app)).toBeNull();
  });

  it('preselects nothing and warns when this device syncs with a server', async () => {
    const { app } = await openDialog({ merge: true, answers: [], boundTo: 'srv-gone' });
    expect(text()).toContain('This device syncs its tasks with another server.');
    expect((document.querySelector('[data-act=mergeContinue]') as HTMLButtonElement).disabled).toBe(true);
    expect(record(app)).not.toBeNull();
  });
});
