// The banner and toasts other parts put into the UI store (onboarding's
// skipped-setup and sample banners, its toasts) shown through the window's
// feedback. Entries without a string key are ignored; unknown tones and icons
// are dropped.
import type { AppContainer } from '../app/app';
import type { BannerMessage, BannerTone, FeedbackAction, Tone, ToastInput } from '../commands/feedback-store';
import { K } from '../core/k';
import { icons } from '../../assets/icons/icons';

type Entry = Readonly<Record<string, unknown>>;
type SetupApp = Pick<AppContainer, 'ui' | 'feedback' | 'router'>;

const toastTones: readonly string[] = ['success', 'info', 'warning', 'error'];
const bannerTones: readonly string[] = ['info', 'warning', 'danger', 'success'];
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

/** An entry with a string key, its action record and the action's label; null without a key. */
function keyedEntry(value: unknown) {
  const entry = record(value);
  const key = str(entry?.key);
  if (!entry || !key) return null;
  const action = record(entry.action);
  return { entry, key, action, labelKey: str(action?.labelKey) };
}

/** The action's icon, act and argument, each only when it is of the right kind. */
function actionExtras(action: Entry | undefined) {
  const icon = knownIcon(action?.icon);
  const act = str(action?.act);
  const arg = str(action?.arg);
  return { ...(icon ? { icon } : {}), ...(act ? { act } : {}), ...(arg !== undefined ? { arg } : {}) };
}

function progressOf(value: unknown): BannerMessage['progress'] {
  const progress = record(value);
  const labelKey = str(progress?.labelKey);
  if (!progress || !labelKey) return null;
  const v = typeof progress.v === 'number' && Number.isFinite(progress.v) ? Math.min(1, Math.max(0, progress.v)) : undefined;
  const labelParams = record(progress.labelParams);
  return { labelKey, ...(v === undefined ? {} : { v }), ...(labelParams ? { labelParams } : {}) };
}

export function setupBannerOf(app: SetupApp, value: unknown): BannerMessage | null {
  const keyed = keyedEntry(value);
  if (!keyed) return null;
  const { entry, key, action, labelKey } = keyed;
  const tone = str(entry.tone);
  const icon = knownIcon(entry.icon);
  const progress = progressOf(entry.progress);
  return {
    key,
    params: paramsOf(entry.params),
    action: labelKey ? ({ labelKey, run: bannerActionRun(app, labelKey), ...actionExtras(action) } satisfies FeedbackAction) : null,
    ...(tone && bannerTones.includes(tone) ? { tone: tone as BannerTone } : {}),
    ...(icon ? { icon } : {}),
    // A close field, whatever it holds, makes the banner one the user may close.
    dismissible: entry.close !== undefined,
    ...(progress ? { progress } : {}),
  };
}

/** The params with every parameter the entry names as user text isolated. */
function withUserText(params: Readonly<Record<string, string | number>>, user: unknown): Readonly<Record<string, unknown>> {
  const names = Array.isArray(user) ? user.filter((n): n is string => typeof n === 'string') : [];
  const out: Record<string, unknown> = { ...params };
  for (const name of names) if (typeof params[name] === 'string') out[name] = { u: params[name] };
  return out;
}

export function setupToastOf(app: SetupApp, value: unknown): ToastInput | null {
  const keyed = keyedEntry(value);
  if (!keyed) return null;
  const { entry, key, action, labelKey } = keyed;
  const tone = str(entry.tone);
  const icon = knownIcon(entry.icon);
  return {
    key,
    params: withUserText(paramsOf(entry.params), entry.user),
    ...(tone && toastTones.includes(tone) ? { tone: tone as Tone } : {}),
    ...(icon ? { icon } : {}),
    ...(str(entry.group) ? { group: str(entry.group) } : {}),
    ...(entry.timer === true ? { durationMs: K.toastMs } : {}),
    action: labelKey ? { labelKey, run: toastActionRun(app, action?.act, action?.arg), ...actionExtras(action) } : null,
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
