// The part of a window's app object the AI client reads.
import type { SourceRef } from '../app/app';
import type { AccountPlatform } from '../accounts/account-origin';

export type AiApp = {
  readonly platform: AccountPlatform;
  readonly source: SourceRef;
  readonly settings: {
    get(): { readonly language?: unknown; readonly aiProvider?: unknown; readonly aiConsentAt?: unknown };
    set(key: string, value: unknown): unknown;
  };
  readonly ui: { get(): { readonly sync?: unknown } };
};
