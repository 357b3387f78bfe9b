// The screen of each secondary role, loaded with its window. A window joins
// by replacing its null with a lazy import of its screen.
import { lazy, type ComponentType } from 'react';
import type { SecondaryRole } from '../../app/windows/window-roles';

export type SecondaryScreenProps = { readonly role: string; readonly instance: string | null };

type Screen = ComponentType<SecondaryScreenProps>;

export const windowScreens: Readonly<Record<SecondaryRole, Screen | null>> = Object.freeze({
  sticky: lazy(() => import('../../windows/sticky/StickyNote').then((m) => ({ default: m.StickyNote }))),
  stickyTask: lazy(() => import('../../windows/sticky/StickyFamily').then((m) => ({ default: m.StickyFamily }))),
  stickyNext: lazy(() => import('../../windows/sticky/StickyFamily').then((m) => ({ default: m.StickyFamily }))),
  stickySmart: lazy(() => import('../../windows/sticky/StickyFamily').then((m) => ({ default: m.StickyFamily }))),
  compact: lazy(() => import('../../windows/compact/CompactWindow').then((m) => ({ default: m.CompactWindow }))),
  timer: lazy(() => import('../../windows/timer/TimerWindow').then((m) => ({ default: m.TimerWindow }))),
  task: lazy(() => import('../../windows/task/TaskWindow').then((m) => ({ default: m.TaskWindow }))),
  capture: lazy(() => import('../../windows/capture/CaptureWindow').then((m) => ({ default: m.CaptureWindow }))),
});
