// The guided tour's ten steps and each page's tips: message keys, the view a
// step opens, the selectors a bubble points at (tried in order; the views'
// own control names follow the general ones), the side it aligns to.

export type Align = 'start' | 'end';

export type TourStep = {
  readonly name: string;
  /** The view the tour switches to first; null keeps the current one. */
  readonly route: string | null;
  readonly anchors: readonly string[];
  readonly shortcut?: 'capture' | 'search';
  readonly align: Align;
};

export const tourStepCount = 10;

/** Used when no anchor of a step shows up within `anchorWaitMs`. */
export const defaultAnchors: readonly string[] = ['main .page-header__title', '.sidenav'];
export const anchorWaitMs = 1200;

export const guideSteps: readonly TourStep[] = [
  { name: 'views', route: null, anchors: [], align: 'start' },
  { name: 'add', route: null, anchors: ['[data-act="quickCapture"]'], shortcut: 'capture', align: 'end' },
  { name: 'search', route: null, anchors: ['.search-trigger', '[data-act="openPalette"]'], shortcut: 'search', align: 'start' },
  { name: 'lists', route: 'workspace', anchors: ['.sidenav [data-act="newList"]', '[data-act="newList"]', '[data-act="newProject"]'], align: 'start' },
  { name: 'task', route: 'workspace', anchors: ['main .page-header__title'], align: 'start' },
  { name: 'upcoming', route: 'upcoming', anchors: ['main [data-act="scopeMenu"]'], align: 'start' },
  { name: 'calendar', route: 'calendar', anchors: ['main [data-act="calView"]'], align: 'end' },
  { name: 'board', route: 'board', anchors: ['main [data-act="boardBy"]', 'main [data-act="boardGroup"]'], align: 'start' },
  { name: 'timeline', route: 'timeline', anchors: ['main [data-act="zoom"]', 'main [data-act="tlZoom"]'], align: 'end' },
  { name: 'data', route: 'upcoming', anchors: ['[data-act="syncPopover"]', '[data-act="accountMenu"]'], align: 'end' },
];

export type PageTip = { readonly name: string; readonly anchors: readonly string[]; readonly align: Align };

const tip = (name: string, anchor: string | readonly string[], align: Align): PageTip =>
  ({ name, anchors: typeof anchor === 'string' ? [anchor] : anchor, align });

/** Pages without an entry (settings, about, templates, summary, search alone) have no tips. */
export const pageTips: Readonly<Record<string, readonly PageTip[]>> = {
  workspace: [
    tip('filter', ['main [data-act="filterMenu"]', 'main [data-act="listFilter"]'], 'start'),
    tip('sort', ['main [data-act="sortMenu"]', 'main [data-act="listSort"]'], 'start'),
    tip('select', ['main [data-act="toggleSelect"]', 'main [data-act="toolsMenu"]', 'main [data-act="selectMode"]', 'main [data-act="listTools"]'], 'start'),
    tip('keys', 'main .page-header__title', 'start'),
  ],
  upcoming: [
    tip('scope', 'main [data-act="scopeMenu"]', 'start'),
    tip('drag', 'main [data-act="toggleBucket"]', 'start'),
    tip('options', 'main [data-act="viewOptions"]', 'end'),
  ],
  calendar: [
    tip('drag', 'main [data-act="calView"]', 'end'),
    tip('spans', 'main [data-act="viewOptions"]', 'end'),
  ],
  board: [
    tip('add', ['main [data-act="quickCapture"].icon-btn', 'main [data-act="addToColumn"]'], 'start'),
    tip('keys', ['main [data-act="boardBy"]', 'main [data-act="boardGroup"]'], 'start'),
  ],
  timeline: [
    tip('drag', ['main [data-act="zoom"]', 'main [data-act="tlZoom"]'], 'end'),
    tip('options', 'main [data-act="viewOptions"]', 'end'),
  ],
  matrix: [
    tip('tray', ['main [data-act="toggleTray"]', 'main [data-act="openTray"]'], 'start'),
    tip('add', ['main [data-act="quickCapture"].icon-btn', 'main [data-act="addToQuadrant"]'], 'start'),
    tip('marks', '[data-act="quickCapture"].btn', 'end'),
  ],
  dashboard: [
    tip('period', ['main [data-act="period"]', 'main [data-act="dashPeriod"]'], 'start'),
    tip('capacity', 'main [data-act="dashCapacity"]', 'start'),
    tip('export', 'main [data-act="dashExport"]', 'end'),
  ],
  activity: [tip('filter', ['main .filter-chip', 'main [data-act="actFilter"]'], 'start')],
};

export const guideKey = (step: TourStep, part: 'title' | 'body') => `onb.guide.${step.name}.${part}`;
export const tipKey = (page: string, t: PageTip, part: 'title' | 'body') => `onb.screen.${page}.${t.name}.${part}`;
