// The banners a window shows for its sync state: offline while offline, and
// "sync failed" once failures repeat or the user's own retry failed; its
// clearing into "synced" is confirmed with a toast.
import { K } from '../../core/k';
import type { BannerMessage, ToastInput } from '../../commands/feedback-types';

export type SyncBannerFeedback = {
  banner(kind: string, message: BannerMessage): void;
  clearBanner(kind: string): void;
  toast(input: ToastInput): unknown;
};

export type SyncBannerInput = { readonly state: string; readonly failures: number; readonly manual?: boolean };

export function createSyncBanners({ feedback, sourceName, retry }: {
  readonly feedback: SyncBannerFeedback;
  readonly sourceName: () => string;
  readonly retry: () => Promise<{ readonly ok: boolean }>;
}) {
  let offline = false;
  let failed = false;
  let manualFailed = false;
  let last: SyncBannerInput = { state: 'local', failures: 0 };

  const showFailed = () => {
    failed = true;
    const run = () => void retry().then((answer) => {
      if (!answer.ok) manualFailed = true;
      update(last);
    }, () => undefined);
    feedback.banner('syncFailed', { key: 'banner.syncErrorSrc', params: { source: sourceName() }, action: { labelKey: 'common.retry', run } });
  };

  function update(input: SyncBannerInput): void {
    last = input;
    const { state } = input;
    if (state === 'syncing') return;
    if (state !== 'error') manualFailed = false;
    else if (input.manual === true) manualFailed = true;
    if (state === 'offline' && !offline) {
      offline = true;
      feedback.banner('offline', { key: 'banner.offline' });
    } else if (state !== 'offline' && offline) {
      offline = false;
      feedback.clearBanner('offline');
    }
    const wanted = state === 'error' && (input.failures >= K.syncErrorBannerAfterFailures || manualFailed);
    if (wanted && !failed) showFailed();
    else if (!wanted && failed) {
      failed = false;
      feedback.clearBanner('syncFailed');
      if (state === 'synced') feedback.toast({ tone: 'success', key: 'sync.synced', group: 'sync' });
    }
  }

  return { update };
}

export type SyncBanners = ReturnType<typeof createSyncBanners>;
