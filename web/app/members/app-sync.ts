// What the app object offers of sync (`app.sync`), as the rooms and views see
// it; the sync service behind it is given to the app object by the shell.
import type { BannerMessage, ErrorInput, ToastInput } from '../../commands/feedback-store';
import type { I18n } from '../../i18n/i18n';
import type { UiStore } from '../../store/ui-store';
import type { Platform } from '../bridge/platform';
import type { UiState } from './app-members';

export type AppSyncAnswer = { readonly ok: boolean; readonly cause?: string };

export type AppSyncStatus = {
  readonly state: string;
  readonly pending: number;
  readonly lastSyncedAt: number | null;
  readonly done: number;
  readonly total: number;
  readonly manual: boolean;
  readonly failures: number;
  readonly cause: string | null;
};

export type AppSync = {
  readonly mainRole: boolean;
  status(): AppSyncStatus;
  syncNow(): Promise<AppSyncAnswer>;
  continueWithoutWaiting(): void;
  signedIn(): Promise<AppSyncAnswer>;
  discardHeld(): Promise<AppSyncAnswer>;
  accountEmail(): string | null;
  heldReplica(): Promise<{ readonly email: string | null; readonly pending: number } | null>;
  pendingCount(): Promise<number>;
  dispose(): void;
};

/** The members of a window the sync service is built from. */
export type SyncWindow = {
  readonly platform: Platform;
  readonly role: string;
  readonly source: { readonly kind: 'device' | 'online' | 'server'; readonly id: string; readonly url?: string | null; readonly label?: string };
  readonly ui: UiStore<UiState>;
  readonly feedback: {
    toast(input: ToastInput): string;
    error(input: ErrorInput): string;
    banner(kind: string, message: BannerMessage): void;
    clearBanner(kind: string): void;
    announce(text: string, politeness?: 'polite' | 'assertive'): void;
  };
  readonly i18n: () => I18n;
  readonly data: { readonly store: { subscribe(listener: (next: { readonly version: number }, previous: { readonly version: number }) => void): () => void } };
};
