// The sheet: a modal surface from the bottom edge, centred in a landscape parent.
import { useImperativeHandle, useLayoutEffect, useRef, type ReactNode, type Ref } from 'react';
import { K } from '../../core/k';
import { createPortal } from 'react-dom';
import { useI18n } from '../../app/AppRoot';
import { useOverlayOutlet } from '../overlay/direction';
import { useSheetDrag } from '../dnd/use-sheet-drag';
import type { InitialFocusMode } from '../overlay/focusable';
import type { DismissReason, OverlayStack } from '../overlay/overlay-stack';
import { applyStyleHook } from '../overlay/style-hooks';
import { IconButton } from './IconButton';
import { sheetInsets } from './dialog-rules';
import { useModalLayer } from './modal-layer';

export type SheetProps = {
  readonly title: ReactNode;
  readonly desc?: ReactNode;
  readonly body?: ReactNode;
  readonly footer?: ReactNode;
  readonly headerStart?: ReactNode;
  readonly headerEnd?: ReactNode;
  readonly open?: boolean;
  readonly alert?: boolean;
  readonly busy?: boolean;
  readonly isDirty?: boolean;
  readonly act?: string;
  readonly noClose?: boolean;
  readonly cls?: string;
  readonly initialFocus?: InitialFocusMode;
  readonly focus?: boolean;
  readonly stack?: OverlayStack;
  readonly onClose?: (reason: DismissReason) => void;
  readonly ref?: Ref<HTMLElement>;
  readonly children?: ReactNode;
};

/** Keeps a sheet centred at the landscape width while its parent is wide. */
function useLandscapeInsets(ref: { readonly current: HTMLElement | null }, mounted: boolean): void {
  useLayoutEffect(() => {
    const sheet = ref.current;
    const parent = sheet?.parentElement;
    if (!mounted || !sheet || !parent) return undefined;
    const measure = () => {
      const { width, height } = parent.getBoundingClientRect();
      const inset = sheetInsets(width, height, K.sheetMaxLandscapePx);
      applyStyleHook(sheet, 'sheet-landscape', inset === null ? ['', ''] : [inset, inset]);
    };
    measure();
    const View = sheet.ownerDocument.defaultView;
    if (!View || !('ResizeObserver' in View)) return undefined;
    const observer = new View.ResizeObserver(measure);
    observer.observe(parent);
    return () => observer.disconnect();
  }, [ref, mounted]);
}

export function Sheet(p: SheetProps) {
  const i18n = useI18n();
  const open = p.open ?? true;
  const section = useRef<HTMLElement>(null);
  const scrim = useRef<HTMLDivElement>(null);
  // Read by the caller only after mount, when the section exists.
  useImperativeHandle(p.ref, () => section.current as HTMLElement, []);
  const kind = (p.cls ?? '').split(/\s+/).includes('sheet--stacked') ? 'sheet-stacked' : 'sheet';
  const m = useModalLayer({
    open, kind, ref: section, keep: () => [scrim.current, section.current], onClose: p.onClose,
    busy: p.busy, alert: p.alert, isDirty: p.isDirty, focus: p.focus, initialFocus: p.initialFocus, stack: p.stack,
  });
  const { handleProps } = useSheetDrag({ sheetRef: section, disabled: p.alert || p.busy || !open, onDismiss: (r) => m.dismiss(r) });
  useLandscapeInsets(section, m.mounted);
  const outlet = useOverlayOutlet();
  if (!m.mounted) return null;
  const titleId = `sheet${m.uid}`;
  const text = (v: ReactNode) => (typeof v === 'string' ? i18n.t(v) : v);
  const act = p.act ?? 'closeOverlay';
  const cls = ['sheet', 'overlay', p.cls ?? '', m.leaving ? 'is-leaving' : ''].filter(Boolean).join(' ');
  const layers = (
    <>
      <div ref={scrim} className={`scrim${m.leaving ? ' is-leaving' : ''}`} data-act={p.alert ? undefined : act}
        onClick={p.alert ? undefined : m.onScrimClick} />
      <section ref={section} className={cls} role={p.alert ? 'alertdialog' : 'dialog'} aria-modal="true"
        aria-labelledby={titleId} aria-describedby={p.desc ? `${titleId}d` : undefined} aria-busy={p.busy ? 'true' : undefined}>
        <div className="sheet__handle" aria-hidden="true" {...handleProps} />
        <header className="sheet__header" {...handleProps}>
          {p.headerStart}
          <h2 className="sheet__title" id={titleId}>{text(p.title)}</h2>
          {p.headerEnd}
          {p.noClose ? null : <IconButton icon="act.close" label={i18n.tt('common.close')} act={act} size="lg" onClick={m.onCloseButton} />}
        </header>
        <div className="sheet__body">
          {p.desc ? <p className="sheet__desc" id={`${titleId}d`}>{text(p.desc)}</p> : null}
          {p.body}
          {p.children}
        </div>
        {p.footer ? <footer className="sheet__footer">{p.footer}</footer> : null}
      </section>
    </>
  );
  return outlet ? createPortal(layers, outlet) : layers;
}
