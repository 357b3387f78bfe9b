// The capture hotkey's state, change answer and dependencies, shared by its parts.
import type { HotkeyRegistration } from '../../commands/keyboard/capture-chord';
import type { GlobalShortcuts } from '../bridge/global-shortcuts';

export type HotkeyState = {
  readonly status: 'pending' | 'unavailable' | 'ok' | 'conflict';
  readonly binding: string;
  readonly reason?: string;
};

export type HotkeyChange = HotkeyRegistration | { readonly status: 'invalid' };

export type HotkeyServiceDeps = {
  readonly hotkey: GlobalShortcuts | null;
  readonly available: boolean;
  readonly binding: () => string;
  readonly persist: (chord: string) => boolean | Promise<boolean>;
  readonly mainVisible: () => boolean | Promise<boolean>;
  readonly onWindowFocus: (callback: () => void) => () => void;
  readonly openInApp: () => void;
  readonly showCaptureWindow: () => Promise<'main' | 'capture'>;
  readonly surface: { banner(chord: string): void; toast(chord: string): void; clear(): void };
  readonly publish: (status: { binding: string; status: string; reason?: string }) => void;
  readonly report: (message: string, error?: unknown) => void;
  readonly fail: (group: string) => void;
};
