// The one component per window that renders its feedback: the active banner,
// the toast region with its live regions, and the keys and pointer of toasts.
import { useEffect, useRef, useSyncExternalStore, type FocusEvent, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Params } from '../../i18n/types';
import { focusableIn } from '../overlay/focusable';
import { Button } from '../kit/Button';
import { ProgressBar } from '../kit/ProgressBar';
import { Banner } from './Banner';
import type { CreatedFeedbackHost } from './create-feedback-host';
import { detailOf, mainParams, spokenToast } from './feedback-text';
import type { BannerRecord, ToastRecord } from './feedback-types';
import { useSoleHost } from './one-host';
import { actionIconOf, Toast } from './Toast';
import { ToastRegion } from './ToastRegion';
import { useToastAnnouncements } from './toast-announce';

export type FeedbackHostProps = {
  readonly host: CreatedFeedbackHost;
  readonly captureToastEscape?: boolean;
  readonly additionalToastActions?: (key: string, id: string, group: string | null) => ReactNode;
  readonly formatParams?: (key: string, params: Params) => Params;
  readonly formatText?: (text: ReactNode[]) => ReactNode[];
  readonly children?: (banner: ReactNode, region: ReactNode) => ReactNode;
};

export function FeedbackHost(p: FeedbackHostProps) {
  const sole = useSoleHost(document);
  return sole ? <SoleFeedbackHost {...p} /> : null;
}

function useModelLifecycle(host: CreatedFeedbackHost) {
  const { now } = useI18n();
  useEffect(() => {
    const { model } = host;
    model.connect(() => now().getTime());
    const onVisibility = () => model.setHidden(document.hidden);
    onVisibility();
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      model.connect(null);
    };
  }, [host, now]);
}

function SoleFeedbackHost(p: FeedbackHostProps) {
  const i18n = useI18n();
  const { model } = p.host;
  const state = useSyncExternalStore(model.subscribe, model.getState);
  const regionRef = useRef<HTMLDivElement>(null);
  const outside = useRef<HTMLElement | null>(null);
  useModelLifecycle(p.host);

  const paramsOf = (key: string, params: Params) =>
    (p.formatParams ?? ((_k: string, x: Params) => x))(key, mainParams(params, (day) => i18n.fmt.date(day, 'medium')));
  const text = (key: string, params: Params) => (p.formatText ?? ((x: ReactNode[]) => x))(i18n.t(key, paramsOf(key, params)));
  const plain = (key: string, params: Params) => i18n.tt(key, paramsOf(key, params));

  useToastAnnouncements(state, model, (t) => {
    const detail = detailOf(t.params, 'toastDetail');
    return spokenToast([plain(t.key, t.params), detail ? plain(detail.key, detail.params ?? {}) : null, t.action ? i18n.tt(t.action.labelKey) : null]);
  }, p.host.inert);

  // The element that last had focus outside the region, for Escape to return to.
  useEffect(() => {
    const onFocusIn = (e: globalThis.FocusEvent) => {
      const target = e.target as HTMLElement | null;
      if (target && !regionRef.current?.contains(target)) outside.current = target;
    };
    document.addEventListener('focusin', onFocusIn);
    return () => document.removeEventListener('focusin', onFocusIn);
  }, []);

  useEffect(() => {
    if (!p.captureToastEscape) return;
    const onKey = (e: KeyboardEvent) => {
      const el = (document.activeElement as HTMLElement | null)?.closest<HTMLElement>('.toast[data-toast]');
      if (e.key !== 'Escape' || !el || !regionRef.current?.contains(el)) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      model.dismiss(el.dataset.toast ?? '');
      outside.current?.focus();
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [p.captureToastEscape, model]);

  const escapeFrom = (t: ToastRecord) => {
    const list = model.getState().toasts;
    const i = list.findIndex((x) => x.id === t.id);
    const neighbour = list[i + 1] ?? list[i - 1];
    const el = neighbour ? regionRef.current?.querySelector<HTMLElement>(`.toast[data-toast="${neighbour.id}"]`) : null;
    model.dismiss(t.id);
    const target = (el && focusableIn(el)[0]) ?? outside.current;
    target?.focus();
  };

  const toastText = (t: ToastRecord) => {
    const detail = detailOf(t.params, 'toastDetail');
    const main = text(t.key, t.params);
    if (!detail) return main;
    const second = text(detail.key, detail.params ?? {});
    return t.params.toastInline === true
      ? <><strong>{main}</strong>{' · '}{second}</>
      : <>{main}<div className="t-caption t-secondary">{second}</div></>;
  };

  const fromOutside = (e: FocusEvent<HTMLElement>) => !(e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget));
  const toasts = state.toasts.map((t) => (
    <Toast
      key={t.id}
      record={t}
      text={toastText(t)}
      extra={p.additionalToastActions?.(t.key, t.id, t.group)}
      onAction={() => model.runAction(t.id)}
      onClose={() => model.dismiss(t.id)}
      rootProps={{
        onPointerEnter: () => model.pause(t.id, 'hover'),
        onPointerLeave: () => model.resume(t.id, 'hover'),
        onFocus: (e) => fromOutside(e) && model.pause(t.id, 'focus'),
        onBlur: (e) => fromOutside(e) && model.resume(t.id, 'focus'),
        onKeyDown: (e) => {
          if (e.key !== 'Escape') return;
          e.preventDefault();
          e.stopPropagation();
          escapeFrom(t);
        },
      }}
    />
  ));
  const active = model.activeBanner();
  const banner = active ? <ActiveBanner record={active} text={text} onClose={() => model.closeBanner(active.kind)} /> : null;
  const region = <ToastRegion ref={regionRef}>{toasts}</ToastRegion>;
  if (p.children) return <>{p.children(banner, region)}</>;
  return <>{banner}{region}</>;
}

type ActiveBannerProps = {
  readonly record: BannerRecord;
  readonly text: (key: string, params: Params) => ReactNode[];
  readonly onClose: () => void;
};

function ActiveBanner({ record, text, onClose }: ActiveBannerProps) {
  const { t, tt } = useI18n();
  const detail = detailOf(record.params, 'bannerDetail');
  const action = record.action;
  const progress = record.progress;
  return (
    <Banner
      tone={record.tone}
      icon={record.icon}
      onClose={record.dismissible ? onClose : undefined}
      closeAct="closeBanner"
      closeArg={record.kind}
      actions={action ? (
        <Button variant="secondary" size="sm" label={t(action.labelKey)} icon={actionIconOf(action, false)} act={action.act} arg={action.arg} onClick={action.run} />
      ) : null}
    >
      {text(record.key, record.params)}
      {detail ? <div className="t-caption t-secondary">{text(detail.key, detail.params ?? {})}</div> : null}
      {progress ? <ProgressBar size="sm" v={progress.v} label={tt(progress.labelKey, progress.labelParams)} /> : null}
    </Banner>
  );
}
