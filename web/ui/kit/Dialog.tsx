// The modal dialog: scrim, header with title and close button, body and footer.
import { useImperativeHandle, useRef, type KeyboardEvent, type ReactNode, type Ref } from 'react';
import { createPortal } from 'react-dom';
import { useI18n } from '../../app/AppRoot';
import { useOverlayOutlet } from '../overlay/direction';
import type { DismissReason, OverlayStack } from '../overlay/overlay-stack';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { IconButton } from './IconButton';
import { enterSubmits } from './dialog-rules';
import { ConsequenceIdContext } from './FormActions';
import { useModalLayer } from './modal-layer';

export type DialogProps = {
  /** Message keys, or elements. */
  readonly title: ReactNode;
  readonly titleId?: string;
  readonly desc?: ReactNode;
  readonly icon?: string;
  readonly tone?: 'danger' | 'info';
  readonly size?: 'sm' | 'md' | 'lg' | 'full';
  readonly body?: ReactNode;
  readonly footer?: ReactNode;
  readonly bar?: boolean;
  readonly open?: boolean;
  readonly alert?: boolean;
  readonly child?: boolean;
  readonly busy?: boolean;
  readonly isDirty?: boolean;
  readonly closeAct?: string;
  readonly noClose?: boolean;
  readonly headingFocus?: boolean;
  readonly focus?: boolean;
  readonly focusAfter?: string;
  readonly top?: boolean;
  readonly width?: 'capture';
  readonly id?: string;
  readonly stack?: OverlayStack;
  readonly onSubmit?: () => void;
  readonly onClose?: (reason: DismissReason) => void;
  readonly ref?: Ref<HTMLElement>;
  readonly children?: ReactNode;
};

export function Dialog(p: DialogProps) {
  const i18n = useI18n();
  const open = p.open ?? true;
  const section = useRef<HTMLElement>(null);
  const scrim = useRef<HTMLDivElement>(null);
  const layer = useRef<HTMLDivElement>(null);
  // Read by the caller only after mount, when the section exists.
  useImperativeHandle(p.ref, () => section.current as HTMLElement, []);
  const kind = p.child ? 'child-alertdialog' : p.alert ? 'alertdialog' : 'dialog';
  const m = useModalLayer({
    open, kind, ref: section, keep: () => [scrim.current, layer.current], onClose: p.onClose,
    busy: p.busy, alert: p.alert, isDirty: p.isDirty, focus: p.focus, focusAfter: p.focusAfter, stack: p.stack,
  });
  const outlet = useOverlayOutlet();
  if (!m.mounted) return null;
  const titleId = p.titleId ?? `dlg${m.uid}`;
  const text = (v: ReactNode) => (typeof v === 'string' ? i18n.t(v) : v);
  const closeAct = p.closeAct ?? 'closeOverlay';
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (!p.onSubmit || p.alert || !section.current) return;
    if (!enterSubmits({ ...e, isComposing: e.nativeEvent.isComposing }, e.target as Element, section.current)) return;
    e.preventDefault();
    p.onSubmit();
  };
  const cls = ['dialog', 'overlay', p.size ? `dialog--${p.size}` : '', m.leaving ? 'is-leaving' : ''].filter(Boolean).join(' ');
  const layers = (
    <>
      <div ref={scrim} className={`scrim${m.leaving ? ' is-leaving' : ''}`} data-act={p.alert ? undefined : closeAct} onClick={m.onScrimClick} />
      <div ref={layer} className={`layer${p.top ? ' layer--top' : ''}`}>
        <section ref={section} className={cls} role={p.alert || p.child ? 'alertdialog' : 'dialog'} aria-modal="true"
          aria-labelledby={titleId} aria-describedby={[p.desc ? `${titleId}d` : '', p.alert ? `${titleId}c` : ''].filter(Boolean).join(' ') || undefined}
          aria-busy={p.busy ? 'true' : undefined} data-dialog={p.id}
          style={p.top && p.width === 'capture' ? protoStyle('overlays.983d34f6') : undefined} onKeyDown={onKeyDown}>
          <header className="dialog__header">
            {p.icon ? (
              <span className={`dialog__icon dialog__icon--${p.tone === 'danger' ? 'danger' : 'info'}`}><Icon name={p.icon} /></span>
            ) : null}
            <div className="dialog__titles">
              <h2 className="dialog__title" id={titleId} tabIndex={-1} data-autofocus={p.headingFocus ? '' : undefined}>{text(p.title)}</h2>
              {p.desc ? <p className="dialog__desc" id={`${titleId}d`}>{text(p.desc)}</p> : null}
            </div>
            {p.noClose ? null : <IconButton icon="act.close" label={i18n.tt('common.close')} act={closeAct} size="md" onClick={m.onCloseButton} />}
          </header>
          <ConsequenceIdContext.Provider value={p.alert ? `${titleId}c` : undefined}>
            <div className="dialog__body">{p.body}{p.children}</div>
          </ConsequenceIdContext.Provider>
          {p.footer ? <footer className={`dialog__footer${p.bar ? ' dialog__footer--bar' : ''}`}>{p.footer}</footer> : null}
        </section>
      </div>
    </>
  );
  return outlet ? createPortal(layers, outlet) : layers;
}
