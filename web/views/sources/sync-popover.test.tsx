// @vitest-environment jsdom
// The sync popover's sign-in: it names the open source and the address the
// sign-in must talk to, the online service's own for the online source.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { createApp, type SourceRef } from '../../app/app';
import { createDesktopPlatform } from '../../app/bridge/platform';
import { onlineServiceUrl } from '../../accounts/online-service';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { syncServiceOf, windowSyncFor } from '../../sync/engine/window-sync';
import { unboundSyncStatus } from '../../sync/status/sync-status';
import { SyncPopover } from './SyncPopover';

afterEach(cleanup);

const office = { id: 'ds_a1', kind: 'server', label: 'Office', url: 'https://tasks.example.org' } as const;

function popoverOn(source: SourceRef) {
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  platform.storage.write('nivora.pref.dataSources', [office]);
  const app = createApp(platform, null, { role: 'main', source, sync: (w) => windowSyncFor(w, { sourceName: () => '' }) });
  // The state a refused token leaves the window's sync in.
  syncServiceOf(app.sync)?.store.reset({ ...unboundSyncStatus, state: 'signin', cause: 'auth' });
  render(<AppRoot container={app}><button id="anchor-sync" type="button" /><SyncPopover /></AppRoot>);
  return app;
}

describe('the sync popover', () => {
  it.each([
    ['the online service', { kind: 'online', id: 'online' } as const, 'online', onlineServiceUrl()],
    ['a server', { kind: 'server', id: office.id, url: office.url, label: office.label } as const, 'server', office.url],
  ])('signs in to %s at its own address', (_label, source, src, origin) => {
    expect(origin).toBeTruthy();
    const app = popoverOn(source);
    const button = document.querySelector('[data-act=syncSignIn]');
    expect(button).not.toBeNull();
    act(() => void fireEvent.click(button as HTMLElement));
    expect(app.ui.get().overlay).toMatchObject({ type: 'signIn', src, sourceId: source.id, origin });
  });
});
