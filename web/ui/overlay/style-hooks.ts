// The closed table of inline styles that only run-time geometry can know.
// Each hook names the properties it may set and the kind of value each takes.

export type HookSlot =
  | { readonly property: string; readonly kind: 'length' | 'number' | 'clear' }
  | { readonly property: string; readonly kind: 'translate'; readonly axis: 'X' | 'Y' }
  | { readonly property: string; readonly kind: 'keyword'; readonly keywords: readonly string[] };

export type HookValue = number | string | undefined;

const length = (property: string): HookSlot => ({ property, kind: 'length' });
const num = (property: string): HookSlot => ({ property, kind: 'number' });
const clear = (property: string): HookSlot => ({ property, kind: 'clear' });
const translate = (axis: 'X' | 'Y'): HookSlot => ({ property: 'transform', kind: 'translate', axis });
const keyword = (property: string, ...keywords: string[]): HookSlot => ({ property, kind: 'keyword', keywords });

const percents = Array.from({ length: 101 }, (_, n) => n);
const timerFills = ['right', 'left'].flatMap((side) =>
  percents.map((n) => `linear-gradient(to ${side}, var(--accent-subtle-bg) ${n}%, transparent ${n}%)`));

export const engineeringHooks = {
  'popover-position': [length('top'), length('inset-inline-start'), length('max-height'), keyword('overflow-y', 'auto')],
  'popover-anchor': [
    length('top'), length('inset-inline-start'), length('inset-inline-end'), length('max-height'),
    keyword('overflow-y', 'auto'), clear('left'), clear('right'), length('max-inline-size'),
  ],
  'tooltip-pos': [keyword('position', 'fixed'), length('top'), length('inset-inline-start')],
  'virt-spacer': [length('block-size')],
  'scroll-hover-hold': [keyword('transition-property', 'none')],
  'touch-target': [keyword('min-block-size', 'var(--size-touch)')],
  'swipe-offset': [translate('X')],
  'swipe-frame': [keyword('position', 'relative'), keyword('overflow', 'hidden')],
  'swipe-underlay': [
    keyword('position', 'absolute'), length('inset'), keyword('align-items', 'center'),
    keyword('flex-direction', 'row', 'row-reverse'), keyword('text-align', 'start', 'end'), keyword('pointer-events', 'none'),
  ],
  'swipe-surface': [keyword('background-color', 'var(--surface-1)')],
  'pull-offset': [translate('Y')],
  'sheet-drag': [translate('Y')],
  'panel-width': [length('width')],
  'sheet-landscape': [length('inset-inline-start'), length('inset-inline-end')],
  'drop-depth': [num('--drop-depth')],
  'matrix-quad-area': [keyword('grid-area', '2 / 2', '2 / 3', '3 / 2', '3 / 3')],
  'ring-accent': [keyword('--_rc', 'var(--accent)')],
  'ring-task-done': [keyword('--_rc', 'var(--task-done-solid)')],
  'ring-warning': [keyword('--_rc', 'var(--warning-fg)')],
  'fill-scroller': [
    keyword('max-height', 'none'), num('flex-grow'), num('flex-shrink'), keyword('flex-basis', 'auto'), length('min-height'),
  ],
  'nav-rail-item': [keyword('min-height', 'var(--size-row-nav)')],
  'nav-gap-tight': [keyword('gap', 'var(--space-12)')],
  'no-shrink': [num('flex-shrink')],
  'combo-grow': [keyword('height', 'auto')],
  'title-island': [keyword('display', 'flex')],
  'swatch-tracks-fit': [keyword('grid-auto-columns', 'max-content')],
  'boot-splash-overlay': [keyword('position', 'fixed'), length('inset')],
  'boot-splash-release': [clear('opacity')],
  'timer-window-fill': [keyword('background-image', ...timerFills)],
} as const satisfies Record<string, readonly HookSlot[]>;

export type EngineeringHook = keyof typeof engineeringHooks;

export const isEngineeringHook = (name: string): name is EngineeringHook => Object.hasOwn(engineeringHooks, name);

/**
 * The text one slot writes for a value: null removes the property, undefined
 * leaves it alone. `fail` gets the message tail of a refused value.
 */
export function hookSlotText(slot: HookSlot, value: HookValue, hook: string, fail: (message: string) => never): string | null | undefined {
  if (value === undefined) return undefined;
  if (value === '') return null;
  if (typeof value === 'number') {
    if (slot.kind === 'keyword' || slot.kind === 'clear') fail(`${slot.property} of ${hook} takes no number`);
    if (!Number.isFinite(value)) fail(`${slot.property} of ${hook} is not a finite number`);
    if (slot.kind === 'length') return `${value}px`;
    if (slot.kind === 'translate') return `translate${slot.axis}(${value}px)`;
    return String(value);
  }
  if (slot.kind === 'keyword' && slot.keywords.includes(value)) return value;
  if (slot.kind !== 'keyword' && slot.kind !== 'clear') fail(`${slot.property} of ${hook} is not a finite number`);
  return fail(`"${value}" is not a value of ${slot.property} in ${hook}`);
}

export function applyStyleHook(element: HTMLElement, hook: string, values: readonly HookValue[] = []): void {
  const fail = (message: string): never => {
    throw new Error(`applyStyleHook: ${message}`);
  };
  if (!isEngineeringHook(hook)) fail(`unknown engineering hook ${hook}`);
  const slots: readonly HookSlot[] = engineeringHooks[hook as EngineeringHook];
  if (values.length > slots.length) fail(`${hook} takes ${slots.length} values`);
  slots.forEach((slot, i) => {
    const text = hookSlotText(slot, values[i], hook, fail);
    if (text === null) element.style.removeProperty(slot.property);
    else if (text !== undefined) element.style.setProperty(slot.property, text);
  });
}
