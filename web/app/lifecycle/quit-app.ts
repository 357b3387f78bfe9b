// What closing and quitting read of the main window's app object, shared by their parts.
import type { CommandFamily } from '../../commands/definitions';
import type { SaveJournalEntry } from '../../commands/save-journal';
import type { DeviceStorage } from '../../store/device-storage';
import type { DesktopLifecycle } from '../bridge/lifecycle';

export type Feedback = {
  toast(input: { tone?: 'info'; key: string; params?: Record<string, string | number> }): string;
  error(input: { key: string; params?: Record<string, string | number>; group?: string | null; retry?: () => void }): string;
};

/** What the coordinator reads of the main window's app object. */
export type QuitApp = {
  readonly platform: {
    readonly lifecycle: Pick<DesktopLifecycle, 'onQuitRequested' | 'onCloseRequested' | 'quitWindows' | 'finishQuit' | 'cancelQuit' | 'setAutostart' | 'windowLabel'>;
    readonly windows: { focus(label: string): Promise<void> };
    readonly journal: { count(): Promise<number> };
    readonly storage: Pick<DeviceStorage, 'read' | 'write'>;
    readonly invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  };
  readonly settings: {
    get(): Readonly<Record<string, unknown>>;
    readonly prefs: { subscribe(listener: (prefs: unknown, changed: readonly string[]) => void): () => void };
  };
  readonly feedback: Feedback;
  readonly commands: {
    readonly journal: { entries(): Promise<readonly SaveJournalEntry[]> };
    has(id: string): boolean;
    register(family: CommandFamily): void;
    run(id: string, args: unknown, opts?: { silent?: boolean }): Promise<unknown>;
  };
  readonly data: { load(): Promise<unknown>; snapshot(): { readonly tasks: readonly { id: string; title: string }[] } };
};
