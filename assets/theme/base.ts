// Tokens shared by every theme, and the layers that adjust any theme:
// Arabic line heights, compact density, reduced motion and transparency.

const px = (n: number) => (n === 0 ? '0' : `${n}px`);

const spacing = [0, 2, 4, 6, 8, 12, 16, 20, 24, 32, 40, 48, 64].map((n) => [`--space-${n}`, px(n)] as const);

const sizes: ReadonlyArray<readonly [string, number]> = [
  ['control-xs', 24], ['control-sm', 28], ['control-md', 32], ['control-lg', 40], ['touch', 48],
  ['icon-xs', 14], ['icon-sm', 16], ['icon-md', 20], ['icon-lg', 24],
  ['row-nav', 32], ['row-task', 48], ['row-task-compact', 32], ['row-task-touch', 64], ['row-menu', 32], ['row-list', 40],
  ['target-min', 24], ['target-touch', 48],
];

const layout: ReadonlyArray<readonly [string, number]> = [
  ['titlebar-h', 44], ['nav-w', 232], ['nav-w-rail', 80], ['lists-w', 272], ['panel-w', 440], ['panel-w-wide', 520],
  ['content-max', 1120], ['dialog-sm', 400], ['dialog-md', 520], ['dialog-lg', 680], ['phone-appbar-h', 56], ['phone-nav-h', 64],
];

const stacking: ReadonlyArray<readonly [string, number]> = [
  ['base', 0], ['sticky', 10], ['nav', 20], ['panel', 30], ['popover', 40], ['dialog', 50], ['toast', 60], ['tooltip', 70],
];

// role: size, line height, weight (null: the theme's own display weight token)
const typeScale: ReadonlyArray<readonly [string, number, number, number | null]> = [
  ['caption', 12, 16, 400], ['label-sm', 12, 16, 500], ['label', 13, 18, 500], ['body-sm', 13, 18, 400],
  ['body', 14, 20, 400], ['body-lg', 16, 24, 400], ['heading', 15, 22, 600],
  ['title', 20, 28, null], ['title-lg', 24, 32, null], ['display', 32, 40, null],
];

/** The 83 base tokens on the root. */
export const baseTokens: ReadonlyArray<readonly [string, string]> = [
  ...spacing,
  ...sizes.map(([k, v]) => [`--size-${k}`, px(v)] as const),
  ...layout.map(([k, v]) => [`--layout-${k}`, px(v)] as const),
  ...stacking.map(([k, v]) => [`--z-${k}`, String(v)] as const),
  ['--font-ui', '"IBM Plex Sans", "Rubik Arabic", system-ui, -apple-system, "Segoe UI", sans-serif'],
  ['--font-mono', '"IBM Plex Mono", ui-monospace, "Cascadia Mono", Consolas, monospace'],
  ...typeScale.flatMap(([role, size, line, weight]) => [
    [`--fs-${role}`, px(size)] as const,
    [`--lh-${role}`, px(line)] as const,
    // Title weights come from the theme's shape tokens.
    ...(weight === null ? [] : [[`--fw-${role}`, String(weight)] as const]),
  ]),
  ['--fw-regular', '400'],
  ['--fw-medium', '500'],
  ['--fw-semibold', '600'],
  ['--fw-bold', '700'],
];

/** Arabic script needs taller lines at the same sizes. */
export const arabicLineHeights: ReadonlyArray<readonly [string, string]> = (
  [
    ['caption', 18], ['label-sm', 18], ['label', 20], ['body-sm', 20], ['body', 22], ['body-lg', 26],
    ['heading', 24], ['title', 30], ['title-lg', 34], ['display', 44],
  ] as const
).map(([role, v]) => [`--lh-${role}`, px(v)] as const);

export const compactDensity: ReadonlyArray<readonly [string, string]> = [
  ['--size-row-task', '40px'],
  ['--size-row-nav', '28px'],
  ['--size-row-list', '32px'],
  ['--size-control-md', '28px'],
];

export const reducedMotion: ReadonlyArray<readonly [string, string]> = [
  ['--dur-fast', '1ms'],
  ['--dur-base', '1ms'],
  ['--dur-slow', '1ms'],
  ['--motion-distance', '0px'],
];

export const reducedTransparency: ReadonlyArray<readonly [string, string]> = [
  ['--material-backdrop', 'none'],
  ['--material-texture', 'none'],
  ['--material-panel-texture', 'none'],
];

/** Derived tokens, re-evaluated on every themed element. */
export const derivedTokens: ReadonlyArray<readonly [string, string]> = [
  ['--button-primary-bg', 'var(--accent)'],
  ['--button-primary-bg-hover', 'var(--accent-hover)'],
  ['--button-primary-bg-pressed', 'var(--accent-pressed)'],
  ['--button-primary-fg', 'var(--on-accent)'],
  ['--button-secondary-bg', 'var(--surface-1)'],
  ['--button-secondary-border', 'var(--border-strong)'],
  ['--button-danger-bg', 'var(--danger-solid)'],
  ['--button-danger-fg', 'var(--on-danger)'],
  ['--control-bg', 'var(--surface-1)'],
  ['--control-border', 'var(--border-strong)'],
  ['--control-radius', 'var(--radius-control)'],
  ['--task-row-height', 'var(--size-row-task)'],
  ['--task-check-size', '20px'],
  ['--nav-row-height', 'var(--size-row-nav)'],
  ['--panel-bg', 'var(--surface-1)'],
  ['--overlay-bg', 'var(--surface-overlay)'],
  ['--tooltip-bg', 'var(--text-primary)'],
  ['--tooltip-fg', 'var(--text-inverse)'],
];
