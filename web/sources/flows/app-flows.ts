// The source flows over a main window's app object.
import type { AppContainer } from '../../app/app';
import type { DataSource } from '../../app/boot/startup-source';
import { rememberedDeviceStore } from '../../sync/engine/device-store-memo';
import { sourceSwitcherOf, waitForSignIn } from '../source-switcher-of';
import { bindDeviceToServer } from './bind-device';
import { createEditServerAddressFlow, type EditServerAddressFlow } from './edit-server-address-flow';
import { createRemoveServerFlow, type RemoveServerFlow } from './remove-server-flow';

export const removeServerFlow = (app: AppContainer, server: DataSource): RemoveServerFlow =>
  createRemoveServerFlow(app, server, sourceSwitcherOf(app));

export const editServerAddressFlow = (app: AppContainer, server: DataSource): EditServerAddressFlow =>
  createEditServerAddressFlow(app, server, removeServerFlow(app, server));

export function bindAppToServer(app: AppContainer, server: DataSource, signal: AbortSignal): Promise<boolean> {
  const repos = app.repos;
  return bindDeviceToServer(app, {
    deviceStore: () => rememberedDeviceStore(app),
    apply: repos ? (writes, context) => repos.apply(writes, context) : null,
    openSignIn: (target) => waitForSignIn(app, target, target.url ?? ''),
  }, server, signal);
}
