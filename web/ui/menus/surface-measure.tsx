// The invisible copy of a menu measured before it is sent to the menu
// window, and the focus hand-back to its anchor.
import type { Ref } from 'react';
import { Menu } from '../kit/Menu';
import { QuickAddHelpPanel } from '../kit/QuickAddField';
import { cascadeOffsets } from '../kit/menu-model';
import { protoStyle } from '../style/proto-style';
import { toMenuItems } from './surface-entries';
import type { SurfaceMenuPayload, SurfaceSubmenu } from './surface-records';

function submenuCandidates(p: SurfaceMenuPayload): [string, SurfaceSubmenu][] {
  if (p.submenus) return Object.entries(p.submenus);
  return p.submenu ? [['default', p.submenu]] : [];
}

export function SurfaceMeasure({ payload, measureRef }: { readonly payload: SurfaceMenuPayload; readonly measureRef: Ref<HTMLDivElement> }) {
  const parent = toMenuItems(payload.entries);
  return (
    <div ref={measureRef} className="sr-only" inert aria-hidden="true">
      <div data-surface-candidate="">
        {payload.body === 'quick-add-help' ? <div data-surface-body=""><QuickAddHelpPanel /></div> : <Menu items={parent} />}
      </div>
      {submenuCandidates(payload).map(([name, sub]) => {
        const at = payload.entries.findIndex((e) => e.kind === 'item' && e.sub === true && (name === 'default' ? e.submenuId === undefined : e.submenuId === name));
        const { rows, seps } = at < 0 ? { rows: 0, seps: 0 } : cascadeOffsets(parent, at);
        return (
          <div key={name} data-surface-candidate="" className="menu-cascade" style={protoStyle('views.e0b8704a', [rows, seps])}>
            <Menu items={parent} />
            <Menu items={toMenuItems(sub.entries)} />
          </div>
        );
      })}
    </div>
  );
}

/** The largest width and height over the candidates, each from the candidate's own corner. */
export function measureSurfaceCandidates(el: HTMLElement): { width: number; height: number } {
  const candidates = [...el.querySelectorAll<HTMLElement>('[data-surface-candidate]')];
  if (candidates.length === 0) return { width: el.scrollWidth, height: el.scrollHeight };
  let width = 0;
  let height = 0;
  for (const c of candidates) {
    const origin = c.getBoundingClientRect();
    for (const part of c.querySelectorAll<HTMLElement>('[role="menu"], [data-surface-body]')) {
      const r = part.getBoundingClientRect();
      width = Math.max(width, r.left - origin.left + Math.max(r.width, part.scrollWidth));
      height = Math.max(height, r.top - origin.top + Math.max(r.height, part.scrollHeight));
    }
  }
  return { width, height };
}

const isTextField = (el: Element | null): boolean =>
  el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el?.getAttribute('contenteditable') === 'true';

/** Focuses the anchor, unless a modal is up or (when asked) a text field holds the focus. */
export function restoreAnchorFocus(anchor: HTMLElement | null, spareTextFields: boolean): void {
  const put = () => {
    if (!anchor || document.querySelector('[aria-modal="true"]')) return;
    if (spareTextFields && isTextField(document.activeElement)) return;
    anchor.focus({ preventScroll: true });
  };
  put();
  requestAnimationFrame(put);
}
