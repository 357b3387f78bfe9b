// One menu drawn in the menu window: its own language and key caps, the
// document's look, focus, size reports, and the single close it sends.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { messages } from '../../assets/catalogue/messages';
import { I18nProvider } from '../app/AppRoot';
import type { PopupCloseReason, PopupSurfaceApi, WellFormedSelection } from '../app/bridge/popup-surface-client';
import type { Clock } from '../i18n/types';
import { createI18n } from '../i18n/i18n';
import { KeycapContext } from '../ui/kit/env';
import { Menu } from '../ui/kit/Menu';
import { MenuCascade } from '../ui/kit/MenuPopover';
import { QuickAddHelpPanel } from '../ui/kit/QuickAddField';
import { toMenuItems } from '../ui/menus/surface-entries';
import { selectableEntryAt, submenuFor, submenuOpenerAt, type SurfaceMenuPayload } from '../ui/menus/surface-records';
import { DirectionContext } from '../ui/overlay/direction';

export type SurfaceMenuProps = {
  readonly payload: SurfaceMenuPayload;
  readonly api: Pick<PopupSurfaceApi, 'ready' | 'close'>;
  readonly clock: Clock;
  readonly fail: () => void;
};

const FIRST_ROW = '[role^="menuitem"]:not([aria-disabled="true"])';

/** Calls onClose when the window loses the focus after having had it. */
export function watchWindowBlur(onClose: () => void, win: Window = globalThis.window): () => void {
  let had = win.document.hasFocus();
  const focused = () => (had = true);
  const blurred = () => had && onClose();
  win.addEventListener('focus', focused);
  win.addEventListener('blur', blurred);
  return () => {
    win.removeEventListener('focus', focused);
    win.removeEventListener('blur', blurred);
  };
}

/** The box over the root and every menu and body in it, each at its larger of box and scroll size. */
export function measureSurface(root: HTMLElement): { width: number; height: number } {
  const origin = root.getBoundingClientRect();
  let [left, top, right, bottom] = [origin.left, origin.top, origin.left, origin.top];
  for (const el of [root, ...root.querySelectorAll<HTMLElement>('[role="menu"], [data-surface-body]')]) {
    const r = el.getBoundingClientRect();
    left = Math.min(left, r.left);
    top = Math.min(top, r.top);
    right = Math.max(right, r.left + Math.max(r.width, el.scrollWidth));
    bottom = Math.max(bottom, r.top + Math.max(r.height, el.scrollHeight));
  }
  return { width: Math.max(1, right - left), height: Math.max(1, bottom - top) };
}

function applyLook(p: SurfaceMenuPayload) {
  const doc = document.documentElement;
  doc.lang = p.locale;
  doc.dir = p.dir;
  doc.setAttribute('data-theme', p.theme);
  doc.setAttribute('data-mode', p.mode);
  if (p.accent === undefined) doc.removeAttribute('data-accent');
  else doc.setAttribute('data-accent', p.accent);
}

export function SurfaceMenu({ payload, api, clock, fail }: SurfaceMenuProps) {
  const [openAt, setOpenAt] = useState<number | null>(payload.initialSubmenu ?? null);
  const root = useRef<HTMLDivElement>(null);
  const closed = useRef(false);
  const i18n = useMemo(() => createI18n({ lang: payload.locale, clock, messages }), [payload.locale, clock]);
  const opener = openAt === null ? undefined : payload.entries[openAt];
  const submenu = submenuFor(payload, opener);
  const cascade = submenu !== undefined;

  const close = useCallback((reason: PopupCloseReason, selection?: WellFormedSelection) => {
    if (closed.current) return;
    closed.current = true;
    api.close(payload.requestId, reason, selection).catch(fail);
  }, [api, payload.requestId, fail]);

  useEffect(() => {
    const stopBlur = watchWindowBlur(() => close('outside'));
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && !e.defaultPrevented) close('escape');
    };
    const onPress = (e: PointerEvent) => {
      if (!(e.target instanceof Node) || !root.current?.contains(e.target)) close('outside');
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('pointerdown', onPress, true);
    return () => {
      stopBlur();
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('pointerdown', onPress, true);
    };
  }, [close]);

  useLayoutEffect(() => {
    applyLook(payload);
    const el = root.current;
    if (!el?.querySelector('[role="menu"], [data-surface-body]')) return fail();
    const menus = el.querySelectorAll<HTMLElement>('[role="menu"]');
    const row = menus[menus.length - 1]?.querySelector<HTMLElement>(FIRST_ROW);
    (row ?? el.querySelector<HTMLElement>('[data-surface-body]'))?.focus({ preventScroll: true });
    const report = () => {
      if (!closed.current) api.ready(payload.requestId, measureSurface(el)).catch(fail);
    };
    report();
    globalThis.addEventListener('resize', report);
    const watcher = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(report);
    watcher?.observe(el);
    return () => {
      globalThis.removeEventListener('resize', report);
      watcher?.disconnect();
    };
  }, [payload, cascade, api, fail]);

  const select = (index: number, level: 'parent' | 'sub') => {
    const panel = level === 'parent' ? payload.entries : (submenu?.entries ?? []);
    if (!selectableEntryAt(panel, index)) return;
    const submenuId = level === 'sub' && opener?.kind === 'item' ? opener.submenuId : undefined;
    close('select', submenuId === undefined ? { index, level } : { index, level, submenuId });
  };
  const parent = toMenuItems(payload.entries);
  const caps = payload.keycaps ?? { os: 'win', singleKeysOff: false, showOnTouch: true };
  let body;
  if (payload.body === 'quick-add-help') {
    body = <div data-surface-body="" tabIndex={-1}><QuickAddHelpPanel /></div>;
  } else if (cascade && openAt !== null) {
    const marked = parent.map((e, i) => (i === openAt && typeof e === 'object' && 'label' in e ? { ...e, active: true } : e));
    body = (
      <MenuCascade parent={marked} sub={toMenuItems(submenu.entries)} parentLabelText={payload.label} subLabelText={submenu.label}
        onBack={() => setOpenAt(null)}
        onSelect={(_item, index, _driver, side) => select(index, side)} />
    );
  } else {
    body = (
      <Menu items={parent} labelText={payload.label} onSelect={(_item, index) => select(index, 'parent')}
        onSubmenu={(_item, index) => submenuOpenerAt(payload.entries, index) && setOpenAt(index)} />
    );
  }
  return (
    <I18nProvider i18n={i18n}>
      <DirectionContext.Provider value={payload.dir}>
        <KeycapContext.Provider value={{ os: caps.os === 'mac' ? 'mac' : 'win', singleKeysOff: caps.singleKeysOff, showOnTouch: caps.showOnTouch }}>
          <div id="menu-surface-root" className="popover" ref={root}>{body}</div>
        </KeycapContext.Provider>
      </DirectionContext.Provider>
    </I18nProvider>
  );
}
