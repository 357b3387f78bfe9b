// Attaches the app's feedback store of a window to its feedback host, so the
// toasts and banners the app raised (before or after) show and act.
import type { BannerRecord, FeedbackHost as StoreHost, FeedbackStore } from '../../commands/feedback-store';
import type { Params } from '../../i18n/types';
import type { CreatedFeedbackHost } from './create-feedback-host';
import type { BannerProgress } from './feedback-types';

// The store holds message parameters untyped; they are what its callers gave a message.
const asParams = (params: Readonly<Record<string, unknown>>) => params as Params;

function progressOf({ labelKey, labelParams, v }: NonNullable<BannerRecord['progress']>): BannerProgress {
  return { labelKey, ...(labelParams ? { labelParams: asParams(labelParams) } : {}), ...(v === undefined ? {} : { v }) };
}

export function storeHostOf(host: CreatedFeedbackHost): StoreHost {
  return {
    toast(record, onClose) {
      host.toast({
        id: record.id,
        tone: record.tone,
        key: record.key,
        params: asParams(record.params),
        ...(record.icon === undefined ? {} : { icon: record.icon }),
        action: record.action,
        // Null: the store keeps this one until it is closed.
        durationMs: record.durationMs,
        group: record.group,
        replaces: record.replaces,
        assertive: record.assertive,
        details: record.details,
        onClose,
      });
    },
    // The store names toasts by its own ids, which the model keeps as references.
    dismiss: (id) => host.dismiss(id),
    banner: (record) => host.banner(record.kind, {
      key: record.key,
      params: asParams(record.params),
      action: record.action,
      ...(record.tone === undefined ? {} : { tone: record.tone }),
      ...(record.icon === undefined ? {} : { icon: record.icon }),
      ...(record.dismissible === undefined ? {} : { dismissible: record.dismissible }),
      ...(record.progress == null ? {} : { progress: progressOf(record.progress) }),
    }),
    clearBanner: (kind) => host.clearBanner(kind),
    announce: (text, politeness) => host.announce(text, politeness),
  };
}

export const attachFeedbackStore = (store: FeedbackStore, host: CreatedFeedbackHost): (() => void) => store.attach(storeHostOf(host));
