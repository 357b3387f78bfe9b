// The device store the main window opened, kept per app object so that a
// later binding to a server can reach it without loading the sync engine.
import type { SqlExecutor } from '../../store/executor';

export type RememberedDeviceStore = { readonly executor: SqlExecutor; readonly origin: string };

const deviceStores = new WeakMap<object, RememberedDeviceStore>();

export const rememberDeviceStore = (app: object, store: RememberedDeviceStore) => void deviceStores.set(app, store);

export const forgetDeviceStore = (app: object) => void deviceStores.delete(app);

/** The device store the main window opened, for binding it to a server later. */
export const rememberedDeviceStore = (app: object) => deviceStores.get(app) ?? null;
