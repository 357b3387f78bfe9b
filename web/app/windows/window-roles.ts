// Each secondary window role described once: instance kind, sizes, keep-on-top,
// snapping, focus and where it remembers its state.
import { K } from '../../core/k';
import type { WindowRole } from '../bridge/window-role';

export type SecondaryRole = Exclude<WindowRole, 'main'>;

export type WindowSpec = {
  readonly role: SecondaryRole;
  readonly screen: string;
  readonly instance: 'singleton' | 'list' | 'task';
  readonly size: { readonly w: number; readonly h: number | 'content'; readonly minW: number; readonly minH: number | null; readonly maxW?: number };
  readonly resize: 'both' | 'width' | 'none';
  readonly taskbar: boolean;
  readonly keepOnTop: boolean;
  readonly keepOnTopRemembered: boolean;
  readonly frameless: true;
  readonly maximizable: false;
  readonly placement: 'centredOnInvoker' | 'dockBottomInlineEnd' | 'centredOnActiveScreen';
  readonly snap: 'once' | 'docked' | null;
  readonly focusByPointer: boolean;
  readonly stateKind: SecondaryRole | null;
};

type Sized = { readonly w: number; readonly h: number; readonly minW: number; readonly minH: number };
const sized = (s: Sized) => ({ w: s.w, h: s.h, minW: s.minW, minH: s.minH });

const base = { resize: 'both', taskbar: true, keepOnTop: false, keepOnTopRemembered: true, frameless: true, maximizable: false, placement: 'centredOnInvoker', focusByPointer: true } as const;

const sticky = (role: 'sticky' | 'stickyTask' | 'stickyNext' | 'stickySmart', screen: string, instance: WindowSpec['instance']): WindowSpec =>
  ({ ...base, role, screen, instance, size: sized(K.stickyWin), snap: 'once', stateKind: role });

export const windowSpecs: Readonly<Record<SecondaryRole, WindowSpec>> = Object.freeze({
  sticky: sticky('sticky', 'StickyNote', 'list'),
  stickyTask: sticky('stickyTask', 'StickyFamily', 'task'),
  stickyNext: sticky('stickyNext', 'StickyFamily', 'singleton'),
  stickySmart: sticky('stickySmart', 'StickyFamily', 'list'),
  compact: { ...base, role: 'compact', screen: 'CompactWindow', instance: 'singleton', size: sized(K.compactWin), keepOnTop: true, snap: 'docked', stateKind: 'compact' },
  timer: {
    ...base, role: 'timer', screen: 'TimerWindow', instance: 'singleton',
    size: { w: K.timerWinDefaultW, h: 'content', minW: K.timerWin.minW, minH: null, maxW: K.timerWin.maxW },
    resize: 'width', taskbar: false, keepOnTop: true, placement: 'dockBottomInlineEnd', snap: 'once', focusByPointer: false, stateKind: 'timer',
  },
  task: { ...base, role: 'task', screen: 'TaskWindow', instance: 'task', size: sized(K.taskWin), snap: null, stateKind: 'task' },
  capture: {
    ...base, role: 'capture', screen: 'CaptureWindow', instance: 'singleton',
    size: { w: K.captureWidthPx, h: 'content', minW: K.captureWidthPx, minH: null },
    resize: 'none', taskbar: false, keepOnTop: true, keepOnTopRemembered: false, placement: 'centredOnActiveScreen', snap: null, stateKind: null,
  },
});

export function isSecondaryRole(value: unknown): value is SecondaryRole {
  return typeof value === 'string' && Object.hasOwn(windowSpecs, value);
}

const PLAIN_ID = /^[A-Za-z0-9_-]{1,64}$/;

/** The host's label of a window whose id needs no hashing; null otherwise. */
export function windowLabelOf(role: string, id?: string): string | null {
  return id !== undefined && PLAIN_ID.test(id) ? `${role}-${id}` : null;
}
