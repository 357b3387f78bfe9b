// The token names every palette and accent override sets, and their shapes.

const tones = ['danger', 'warning', 'success', 'info'] as const;
const quadrants = ['do', 'schedule', 'delegate', 'drop'] as const;
export const colourSlots = [
  'red', 'orange', 'yellow', 'lime', 'green', 'teal', 'cyan', 'blue', 'indigo', 'purple', 'pink', 'gray',
] as const;

/** The 157 tokens of a palette, in the order the stylesheet writes them. */
export const paletteTokens = [
  '--bg', '--surface-1', '--surface-2', '--surface-3', '--surface-raised', '--surface-overlay', '--surface-sunken',
  '--text-primary', '--text-inverse', '--text-secondary', '--text-disabled',
  '--border-subtle', '--border-default', '--border-strong',
  '--accent', '--on-accent', '--accent-hover', '--accent-pressed', '--accent-text', '--text-link',
  '--accent-subtle-bg', '--accent-subtle-fg', '--accent-border',
  '--state-hover', '--state-pressed', '--state-selected-bg', '--state-selected-fg', '--state-selected-border',
  '--focus-ring', '--state-disabled-bg', '--state-disabled-fg',
  '--scrim',
  ...tones.flatMap((t) => [`--${t}-bg`, `--${t}-fg`, `--${t}-border`, `--${t}-solid`, `--on-${t}`] as const),
  '--task-todo-fg', '--task-todo-border', '--task-inprogress-fg', '--task-inprogress-bg',
  '--task-done-fg', '--task-done-bg', '--task-done-solid', '--on-task-done',
  '--task-overdue-fg', '--task-overdue-bg', '--task-recurring-fg',
  ...quadrants.flatMap((q) => [`--prio-${q}`, `--prio-${q}-fg`, `--prio-${q}-bg`] as const),
  '--prio-none',
  '--chart-1', '--chart-2', '--chart-3', '--chart-4', '--chart-5', '--chart-6', '--chart-7', '--chart-8',
  '--chart-grid', '--chart-axis', '--chart-track',
  ...colourSlots.flatMap(
    (s) => [`--slot-${s}`, `--slot-${s}-on`, `--slot-${s}-tint`, `--slot-${s}-tint-fg`, `--slot-${s}-tint-border`] as const,
  ),
  '--shadow-1', '--shadow-2', '--shadow-3', '--shadow-4',
  '--material-app-bg', '--material-texture', '--material-panel-texture', '--material-backdrop', '--material-edge',
  '--color-scheme',
] as const;

export type PaletteToken = (typeof paletteTokens)[number];
export type Palette = Readonly<Record<PaletteToken, string>>;

/** The 14 tokens an accent override replaces. */
export const accentTokens = [
  '--accent', '--on-accent', '--accent-hover', '--accent-pressed', '--accent-text', '--text-link',
  '--accent-subtle-bg', '--accent-subtle-fg', '--accent-border',
  '--state-selected-bg', '--state-selected-fg', '--state-selected-border', '--focus-ring', '--chart-1',
] as const satisfies readonly PaletteToken[];

export type AccentToken = (typeof accentTokens)[number];
export type AccentBlock = Readonly<Record<AccentToken, string>>;

export type Mode = 'light' | 'dark';

/**
 * One theme's palettes. A dark-only theme has no light palette: its dark one
 * serves both modes. Accent blocks exist only for themes that offer accents.
 */
export type ThemePalettes = {
  readonly light?: Palette;
  readonly dark: Palette;
  readonly accents?: Readonly<Partial<Record<Mode, Readonly<Record<string, AccentBlock>>>>>;
};
