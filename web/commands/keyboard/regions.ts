// F6 regions: focus moves between the window's main areas, each remembering
// the element that last had focus inside it.

export const REGION_SELECTORS = ['nav.sidenav', '.ws-nav', '.view-toolbar', 'main#main', 'aside.app-panel'] as const;

const FOCUSABLE = [
  'a[href]', 'button:not([disabled])', 'input:not([type="hidden"]):not([disabled])', 'select:not([disabled])',
  'textarea:not([disabled])', '[contenteditable]:not([contenteditable="false"])', '[tabindex]:not([tabindex="-1"])',
].join(',');

const hiddenOrInert = (el: Element): boolean => el.closest('[hidden], [inert], [aria-hidden="true"]') !== null;

function regionsIn(root: ParentNode, selectors: readonly string[]): HTMLElement[] {
  return selectors.flatMap((sel) => [...root.querySelectorAll<HTMLElement>(sel)]).filter((el) => !hiddenOrInert(el));
}

function innermostRegion(regions: readonly HTMLElement[], el: Element | null): HTMLElement | null {
  let best: HTMLElement | null = null;
  for (const r of regions) if (el && r.contains(el) && (!best || best.contains(r))) best = r;
  return best;
}

export type Regions = { readonly cycle: (direction: 1 | -1) => boolean; readonly dispose: () => void };

/** Regions by `selectors`, looked up at each use; a secondary window passes its own. */
export function createRegions(root: HTMLElement, selectors: readonly string[] = REGION_SELECTORS): Regions {
  const remembered = new WeakMap<HTMLElement, HTMLElement>();
  const onFocusIn = (e: FocusEvent) => {
    const target = e.target instanceof HTMLElement ? e.target : null;
    const region = innermostRegion(regionsIn(root, selectors), target);
    if (region && target) remembered.set(region, target);
  };
  root.addEventListener('focusin', onFocusIn);

  const focusInto = (region: HTMLElement): boolean => {
    const last = remembered.get(region);
    const candidate = last && last.isConnected && region.contains(last) ? last
      : [...region.querySelectorAll<HTMLElement>(FOCUSABLE)].find((el) => !hiddenOrInert(el))
        ?? (region.hasAttribute('tabindex') ? region : null);
    if (!candidate) return false;
    candidate.focus();
    return true;
  };

  return {
    cycle(direction) {
      const regions = regionsIn(root, selectors);
      if (regions.length === 0) return false;
      const current = innermostRegion(regions, root.ownerDocument.activeElement);
      const at = current ? regions.indexOf(current) : direction === 1 ? -1 : regions.length;
      for (let step = 1; step <= regions.length; step += 1) {
        const next = regions[(((at + direction * step) % regions.length) + regions.length) % regions.length];
        if (next && next !== current && focusInto(next)) return true;
      }
      return false;
    },
    dispose: () => root.removeEventListener('focusin', onFocusIn),
  };
}
