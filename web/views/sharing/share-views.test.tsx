// @vitest-environment jsdom
// The share dialog and the Sharing page in a bare window whose sharing
// stores are bound to the real server, as the collaboration ticker binds
// them: which dialog shows, sharing a list, the stop count, a confirmation
// naming nobody, and a pasted text without a code.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { decodeTokenUser } from '../../accounts/account-identity';
import { signInSeeded, useAccountServer } from '../../accounts/testing-server';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { createHostFetch } from '../../net/host-fetch';
import type { Share } from '../../sharing/share-records';
import { createShareService } from '../../sharing/share-service';
import type { CachedShare } from '../../sharing/sharing-client';
import { sharingPageStoreOf, sharingStoreOf } from '../../sharing/sharing-store';
import { realTimers } from '../../sharing/testing-sharing';
import { ShareOverlayBody } from './ShareOverlayBody';
import { SharingPage } from './SharingPage';

const { server, front } = useAccountServer();
afterEach(cleanup);

async function windowOn(source: 'device' | 'online') {
  const app = bareApp('main', { source: source === 'device' ? 'device' : { kind: 'online', id: 'online', url: front().url } });
  const token = (await signInSeeded(server().url)).access_token;
  const cached = new Map<string, CachedShare>();
  const service = createShareService({
    origin: front().url, fetch: createHostFetch({ log: () => {} }), timers: realTimers,
    auth: { token: async () => token, refresh: async () => 'rejected' },
    cache: {
      activeShareOf: async (id) => cached.get(id) ?? null,
      rootOf: async (id) => (id === 'list-1' ? { entity: 'list', title: 'Groceries' } : null),
      remember: async (share: Share) => void cached.set(share.entityId, share),
    },
    roots: async () => null,
    currentUserId: async () => decodeTokenUser(token)?.userId ?? null,
  });
  sharingStoreOf(app).bind(service.transport, null);
  sharingPageStoreOf(app).bind(service.pageTransport);
  return app;
}

const dialogText = () => [...document.querySelectorAll('[role=dialog], [role=alertdialog]')].map((d) => d.textContent ?? '').join('|');

describe('the share dialog', () => {
  it('asks to sign in on this device, whatever the list', async () => {
    const app = await windowOn('device');
    act(() => app.ui.patch({ overlay: { type: 'share', arg: 'list-1' } }));
    render(<AppRoot container={app}><ShareOverlayBody /></AppRoot>);
    await screen.findByText('Sharing needs Nivora Online or a server with accounts.');
    expect(front().seen.some((r) => r.path.startsWith('/api/shares'))).toBe(false);
  });

  it('turns the not-shared dialog into the owner dialog once the list is shared, and counts a stop', async () => {
    const app = await windowOn('online');
    act(() => app.ui.patch({ overlay: { type: 'share', arg: 'list-1' } }));
    render(<AppRoot container={app}><ShareOverlayBody /></AppRoot>);
    await act(async () => void fireEvent.click(await screen.findByText('Share this list')));
    await screen.findByText('People with access');
    for (const email of ['bo@example.org', 'cy@example.org']) {
      const field = document.querySelector('.share-invite input') as HTMLInputElement;
      fireEvent.change(field, { target: { value: email } });
      await act(async () => void fireEvent.click(document.querySelector('[data-act=invitePerson]') as Element));
      await screen.findAllByText(email);
    }
    act(() => app.ui.patch({ overlay: { ...app.ui.get().overlay, confirm: 'stop:list-1' } }));
    await screen.findByText('The people you shared with (2) lose access on all their devices.');
  });

  it.each(['remove:nobody', 'remove:', 'rename:list-1'])('shows no confirmation for %s', async (confirm) => {
    const app = await windowOn('online');
    await sharingStoreOf(app).transport().create('list-1');
    await sharingStoreOf(app).load('list-1');
    act(() => app.ui.patch({ overlay: { type: 'share', arg: 'list-1', confirm } }));
    render(<AppRoot container={app}><ShareOverlayBody /></AppRoot>);
    await screen.findByText('People with access');
    expect(document.querySelectorAll('[role=alertdialog]')).toHaveLength(0);
    expect(dialogText()).not.toContain('Remove');
  });
});

describe('the Sharing page', () => {
  it('refuses a pasted text without a code, without a request', async () => {
    const app = await windowOn('online');
    render(<AppRoot container={app}><SharingPage /></AppRoot>);
    await screen.findByText('Join with an invite code');
    const joins = () => front().seen.filter((r) => r.path === '/api/shares/join').length;
    fireEvent.change(document.querySelector('.share-join input') as HTMLInputElement, { target: { value: 'https://example.org/join/NOPE' } });
    await act(async () => void fireEvent.click(document.querySelector('[data-act=joinByCode]') as Element));
    await screen.findByText('That code isn’t valid, has expired or was already used.');
    expect(joins()).toBe(0);
  });
});
