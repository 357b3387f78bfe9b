// What a secondary window's host hands its screen: the boot's phase, whether
// the window has the system focus, the feedback to place, and the refs the
// host uses to find the window's root and its primary control.
import { createContext, useContext, type ReactNode } from 'react';
import type { WindowBoot, WindowBootPhase } from '../../app/boot/window-boot';

export type WindowBootContextValue = {
  readonly role: string;
  /** The id the window was opened for, or null. */
  readonly instance: string | null;
  readonly phase: WindowBootPhase;
  readonly focused: boolean;
  /** The feedback banner, placed under the title strip. */
  readonly banner: ReactNode;
  /** The toast region, placed at the end of the window. */
  readonly toasts: ReactNode;
  readonly frameRef: (el: HTMLElement | null) => void;
  /** Focused by the host when the window becomes ready or regains focus with nothing focused. */
  readonly primaryRef: (el: HTMLElement | null) => void;
  readonly boot: WindowBoot;
};

export const WindowBootContext = createContext<WindowBootContextValue | null>(null);

/** The host's context, or null for a screen rendered outside a secondary window. */
export const useWindowBootContext = (): WindowBootContextValue | null => useContext(WindowBootContext);
