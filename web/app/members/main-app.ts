// What the main window's background services read from the app object.
import type { CommandFamily } from '../../commands/definitions';
import type { ErrorInput, ToastInput, BannerMessage } from '../../commands/feedback-store';
import type { ReadModelState } from '../../commands/read-model/read-model';
import type { ReminderLedgerEntry } from '../../core/records/records';
import type { I18n } from '../../i18n/i18n';
import type { PreferenceWriteResult } from '../../store/preference-store';
import type { WriteOp } from '../../store/write/ops';
import type { GlobalShortcuts } from '../bridge/global-shortcuts';
import type { TrayClient } from '../bridge/tray-bridge';
import type { SyncNowTarget } from '../bridge/sync-now-runner';

export type MainApp = {
  readonly platform: {
    readonly kind?: string;
    readonly invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
    readonly bus: { emit(event: string, payload: unknown): void };
    readonly clock: { now(): Date };
    readonly capabilities: { readonly globalHotkey?: boolean; readonly tray?: boolean };
    readonly windows: { focus(label: string): Promise<void>; open(role: string, options?: object, flags?: { focus?: boolean }): Promise<unknown> };
    readonly lifecycle: { quit(): void };
    readonly session?: { pauseNotifications?(minutes: number): Promise<void> };
    readonly tray?: TrayClient | null;
    readonly hotkey?: GlobalShortcuts | null;
  };
  readonly settings: {
    get(): Readonly<Record<string, unknown>>;
    set(key: string, value: unknown): PreferenceWriteResult;
    readonly prefs: { subscribe(listener: (prefs: unknown, changed: readonly string[]) => void): () => void };
    readonly i18n: { get(): I18n; subscribe(listener: (i18n: I18n) => void): () => void };
  };
  readonly readModel: {
    readonly store: { getState(): ReadModelState; subscribe(listener: (state: ReadModelState) => void): () => void };
  };
  readonly ui: {
    get(): { readonly overlay?: unknown; readonly safeMode?: true; readonly sync?: string; readonly source?: string };
    patch(partial: object): void;
    readonly store?: { subscribe(listener: () => void): () => void };
  };
  /** The window's sync; absent where the window does not sync. */
  readonly sync?: SyncNowTarget;
  readonly repos: {
    readonly reminders: { all(): Promise<ReminderLedgerEntry[]> };
    apply(ops: readonly WriteOp[], context: { now: string; origin: 'command'; system: true }): Promise<unknown>;
  } | null;
  readonly commands: { has(id: string): boolean; register(family: CommandFamily): void; run(id: string, args: unknown): Promise<unknown> };
  readonly feedback: {
    toast(input: ToastInput): string;
    error(input: ErrorInput): string;
    dismiss(id: string): void;
    banner(kind: string, message: BannerMessage): void;
    clearBanner(kind: string): void;
  };
  readonly router: { openPath(path: string): Promise<void>; openSettings(section: 'keyboard'): void };
};

export type Report = (message: string, error?: unknown) => void;
