// What a window remembers about itself across starts, one strict record per
// window in device storage under "nivora.windowState.<kind>/<key>".
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';
import { windowSpecs, type SecondaryRole } from './window-roles';

const size = z.number().min(0);

export const windowStateSchema = z.object({
  geometry: z.object({ x: z.number(), y: z.number(), width: size, height: size }).strict().optional(),
  keepOnTop: z.boolean().optional(),
  color: z.string().optional(),
  navWidth: size.optional(),
  panelWidth: size.optional(),
  railCollapsed: z.boolean().optional(),
  lastRoute: z.string().optional(),
  drillLevel: z.string().optional(),
  drillItemId: z.string().min(1).optional(),
}).strict();

export type WindowState = z.infer<typeof windowStateSchema>;

const keyOf = (kind: string, key: string) => `nivora.windowState.${kind}/${key}`;

/** "main" for a singleton role, the instance otherwise; null when the role keeps no state. */
export function windowStateKey(role: SecondaryRole, instance: string | null): string | null {
  const shape = windowSpecs[role];
  if (shape.stateKind === null) return null;
  if (shape.instance === 'singleton') return 'main';
  return instance;
}

const withoutAbsent = (record: Record<string, unknown>): WindowState =>
  Object.fromEntries(Object.entries(record).filter(([, v]) => v !== undefined)) as WindowState;

export function readWindowState(storage: DeviceStorage, kind: string, key: string): WindowState {
  return withoutAbsent(storage.read(keyOf(kind, key), windowStateSchema, {}));
}

/** Lays `fields` over the stored record (a field given as undefined disappears); whether storage took it. */
export function saveWindowState(storage: DeviceStorage, kind: string, key: string, fields: Partial<Record<keyof WindowState, unknown>>): boolean {
  const next = withoutAbsent({ ...readWindowState(storage, kind, key), ...fields });
  return storage.write(keyOf(kind, key), next).ok;
}

/** The window's state with its geometry raised to the role's minimum and keepOnTop resolved. */
export function resolveWindowState(storage: DeviceStorage, role: SecondaryRole, instance: string | null, { safeMode = false } = {}): WindowState {
  const shape = windowSpecs[role];
  const key = windowStateKey(role, instance);
  let state: WindowState = safeMode || shape.stateKind === null || key === null ? {} : readWindowState(storage, shape.stateKind, key);
  const g = state.geometry;
  if (g) {
    const width = Math.max(g.width, shape.size.minW);
    const height = shape.size.minH === null ? g.height : Math.max(g.height, shape.size.minH);
    if (width !== g.width || height !== g.height) state = { ...state, geometry: { ...g, width, height } };
  }
  const keepOnTop = shape.keepOnTopRemembered && state.keepOnTop !== undefined ? state.keepOnTop : shape.keepOnTop;
  return { ...state, keepOnTop };
}
