// Test helper: a window's app object without a store, on a desktop platform
// whose host answers every call with null (or as the given invoke does);
// `dispose` ends both.
import { vi } from 'vitest';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { createApp, type AppContainer, type SourceRef } from '../app';
import { createDesktopPlatform } from '../bridge/platform';

type HostInvoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;
type BareAppOptions = { readonly invoke?: HostInvoke; readonly source?: SourceRef | 'device' };

export function bareApp(role: 'main' | 'task' = 'main', { invoke, source = 'device' }: BareAppOptions = {}): AppContainer & { readonly disposeAll: () => void } {
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: invoke ?? vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  const app = createApp(platform, null, { role, source });
  return Object.assign(app, {
    disposeAll: () => {
      app.dispose();
      platform.dispose();
    },
  });
}
