// What a window's boot code makes for its feedback: the model and the calls
// that feed it, undo toasts included.
import { createFeedbackModel, type FeedbackModel } from './feedback-model';
import type { BannerInput, FeedbackModelOptions, Politeness, ToastInput } from './feedback-types';

export type CreatedFeedbackHost = {
  readonly model: FeedbackModel;
  readonly inert: boolean;
  readonly toast: (input: ToastInput) => string;
  readonly undoToast: (input: ToastInput & { readonly undo: () => void }) => string;
  readonly dismiss: (idOrRef: string) => void;
  readonly banner: (kind: string, input: BannerInput) => void;
  readonly clearBanner: (kind: string) => void;
  readonly announce: (text: string, politeness?: Politeness) => void;
};

export function createFeedbackHost(options: FeedbackModelOptions = {}): CreatedFeedbackHost {
  const model = createFeedbackModel(options);
  return {
    model,
    inert: options.inert ?? false,
    toast: model.toast,
    undoToast: ({ undo, ...input }) => model.toast({ ...input, action: { kind: 'undo', labelKey: 'common.undo', run: undo } }),
    dismiss: model.dismiss,
    banner: model.banner,
    clearBanner: model.clearBanner,
    announce: model.announce,
  };
}
