// The screen of each secondary role, loaded with its window. A window joins
// by replacing its null with a lazy import of its screen.
import { lazy, type ComponentType } from 'react';
import type { SecondaryRole } from '../../app/window-roles';

export type SecondaryScreenProps = { readonly role: string; readonly instance: string | null };

type Screen = ComponentType<SecondaryScreenProps>;

export const windowScreens: Readonly<Record<SecondaryRole, Screen | null>> = Object.freeze({
  sticky: null,
  stickyTask: null,
  stickyNext: null,
  stickySmart: null,
  compact: null,
  timer: lazy(() => import('../../windows/timer/TimerWindow').then((m) => ({ default: m.TimerWindow }))),
  task: null,
  capture: null,
});
