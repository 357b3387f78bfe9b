// The banner and toasts other parts put into the UI store (onboarding's
// skipped-setup and sample banners, its toasts) shown through the window's
// feedback. Entries without a string key are ignored; unknown tones and icons
// are dropped.
import type { AppContainer } from '../app/app';
import type { FeedbackAction, Tone } from '../commands/feedback-store';
import { icons } from '../../assets/icons/icons';

type Entry = Readonly<Record<string, unknown>>;
type SetupApp = Pick<AppContainer, 'ui' | 'feedback' | 'router'>;

const toastTones: readonly string[] = ['success', 'info', 'warning', 'error'];
const str = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);
const record = (value: unknown): Entry | undefined =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Entry) : undefined;
const paramsOf = (value: unknown) => (record(value) ?? {}) as Readonly<Record<string, string | number>>;
export const knownIcon = (value: unknown): string | undefined => {
  const name = str(value);
  return name !== undefined && Object.hasOwn(icons, name) ? name : undefined;
};

/** What a banner's action does, by its label: finish setup or delete the sample data. */
export function bannerActionRun(app: Pick<AppContainer, 'ui'>, labelKey: string): () => void {
  if (labelKey === 'onb.skipped.finish') return () => app.ui.patch({ custom: { kind: 'onb', model: {} }, onb: { step: 'language' } });
  if (labelKey === 'onb.sample.delete') return () => app.ui.patch({ overlay: { type: 'deleteSample' } });
  return () => {};
}

/** What a toast's action does: "openTask" with a task id opens it in the panel; anything else nothing. */
export function toastActionRun(app: Pick<AppContainer, 'router'>, act: unknown, arg: unknown): () => void {
  const id = str(arg);
  if (act === 'openTask' && id) return () => app.router.openTask(id);
  return () => {};
}

export function setupBannerOf(app: SetupApp, value: unknown) {
  const entry = record(value);
  const key = str(entry?.key);
  if (!entry || !key) return null;
  const action = record(entry.action);
  const labelKey = str(action?.labelKey);
  return {
    key,
    params: paramsOf(entry.params),
    action: labelKey ? ({ labelKey, run: bannerActionRun(app, labelKey) } satisfies FeedbackAction) : null,
  };
}

export function setupToastOf(app: SetupApp, value: unknown) {
  const entry = record(value);
  const key = str(entry?.key);
  if (!entry || !key) return null;
  const action = record(entry.action);
  const labelKey = str(action?.labelKey);
  const tone = str(entry.tone);
  const icon = knownIcon(entry.icon);
  return {
    key,
    params: paramsOf(entry.params),
    ...(tone && toastTones.includes(tone) ? { tone: tone as Tone } : {}),
    ...(icon ? { icon } : {}),
    ...(str(entry.group) ? { group: str(entry.group) } : {}),
    action: labelKey ? { labelKey, run: toastActionRun(app, action?.act, action?.arg) } : null,
  };
}

/** Shows the UI store's banner as the feedback banner "setup", following it; removed on unmount. */
export function mountSetupBanner(app: SetupApp): () => void {
  let shown: unknown;
  const follow = () => {
    const value = app.ui.get().banner;
    if (value === shown) return;
    shown = value;
    const banner = setupBannerOf(app, value);
    if (banner) app.feedback.banner('setup', banner);
    else app.feedback.clearBanner('setup');
  };
  follow();
  const stop = app.ui.store.subscribe(follow);
  return () => {
    stop();
    app.feedback.clearBanner('setup');
  };
}

/** Shows every toast of the UI store's list once; dismisses them all on unmount. */
export function mountSetupToasts(app: SetupApp): () => void {
  const shown = new Map<unknown, string>();
  const follow = () => {
    for (const entry of app.ui.get().toasts) {
      if (shown.has(entry)) continue;
      const toast = setupToastOf(app, entry);
      shown.set(entry, toast ? app.feedback.toast(toast) : '');
    }
  };
  follow();
  const stop = app.ui.store.subscribe(follow);
  return () => {
    stop();
    for (const id of shown.values()) if (id) app.feedback.dismiss(id);
  };
}
