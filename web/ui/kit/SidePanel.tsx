// The resizable side panel; while narrow it overlays the content as a modal layer.
import { useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { K } from '../../core/k';
import { useI18n } from '../../app/AppRoot';
import { useSplitter } from '../interaction/splitter';
import { isModifiedOrComposing } from '../interaction/nav-keys';
import { useFocusTrap } from '../overlay/focus-trap';
import type { DismissReason, OverlayStack } from '../overlay/overlay-stack';
import { useOverlayLayer } from '../overlay/use-dismiss';
import { protoStyle } from '../style/proto-style';
import { isEditable } from './dialog-rules';
import { inertSiblings } from './modal-layer';

export type SidePanelProps = {
  readonly label: string;
  readonly narrow?: boolean;
  readonly wide?: boolean;
  readonly width?: number;
  readonly defaultWidth?: number;
  readonly resizing?: boolean;
  readonly cls?: string;
  readonly stack?: OverlayStack;
  readonly onResize?: (width: number) => void;
  readonly onResizeCommit?: (width: number) => void;
  readonly onClose?: (reason: DismissReason) => void;
  readonly children?: ReactNode;
};

export function SidePanel(p: SidePanelProps) {
  const { tt } = useI18n();
  const aside = useRef<HTMLElement>(null);
  const scrim = useRef<HTMLDivElement>(null);
  const [own, setOwn] = useState(p.defaultWidth ?? K.panelDefaultPx);
  const width = p.width ?? own;
  const narrow = Boolean(p.narrow);
  useOverlayLayer({ kind: 'panel-overlay', open: narrow, stack: p.stack, onClose: (r) => p.onClose?.(r) });
  useFocusTrap({ active: narrow, ref: aside, inert: () => inertSiblings([scrim.current, aside.current]) });
  const splitter = useSplitter({
    value: width, min: K.panelMinPx, max: K.panelMaxPx, defaultValue: K.panelDefaultPx, grows: 'inline-start',
    onChange: (w) => {
      if (p.width === undefined) setOwn(w);
      p.onResize?.(w);
    },
    onCommit: p.onResizeCommit,
  });
  // Escape over a field only leaves the field; the next one closes the panel.
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (!narrow || e.key !== 'Escape' || e.defaultPrevented || isModifiedOrComposing(e)) return;
    e.preventDefault();
    e.stopPropagation();
    const active = e.currentTarget.ownerDocument.activeElement;
    if (active && e.currentTarget.contains(active) && isEditable(active)) (active as HTMLElement).blur();
    else p.onClose?.('escape');
  };
  const sized = !p.wide && width !== K.panelDefaultPx;
  return (
    <>
      {narrow ? <div ref={scrim} className="app-panel-scrim" data-act="closePanel" onClick={() => p.onClose?.('scrim')} /> : null}
      <aside ref={aside} className={`app-panel${p.wide ? ' app-panel--wide' : ''}`} aria-label={tt(p.label)}
        role={narrow ? 'dialog' : undefined} aria-modal={narrow ? 'true' : undefined}
        style={sized ? protoStyle('panel-width', [width]) : undefined} onKeyDown={onKeyDown}>
        <div className={`app-panel__resize${splitter.dragging || p.resizing ? ' is-dragging' : ''}`} role="separator"
          aria-orientation="vertical" tabIndex={0} aria-label={tt('panel.resize')} {...splitter.props} />
        <div className={`side-panel${p.cls ? ` ${p.cls}` : ''}`}>{p.children}</div>
      </aside>
    </>
  );
}
