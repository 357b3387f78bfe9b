// Per-theme shape tokens: radii, border widths, icon stroke, display weights,
// tracking, motion timings and the display family.

const A = 'cubic-bezier(.4, 0, .2, 1)';
const B = 'cubic-bezier(.22, 1, .36, 1)';
const C = 'cubic-bezier(.4, 0, 1, 1)';
const D = 'cubic-bezier(.34, 1.56, .64, 1)';
const snap = 'cubic-bezier(.2, 0, 0, 1)';

const plexDisplay = '"IBM Plex Sans", "Rubik Arabic", system-ui, sans-serif';
const rubikDisplay = '"Rubik", "Rubik Arabic", system-ui, sans-serif';

const themeOrder = ['simple', 'clean', 'brutal', 'glass', 'clay', 'iron', 'desert', 'forest', 'night', 'action', 'contrast'] as const;

// One row per token, one column per theme in the order above.
const rows: ReadonlyArray<readonly [string, readonly string[]]> = [
  ['--radius-control', ['6px', '8px', '2px', '10px', '14px', '3px', '8px', '8px', '8px', '10px', '4px']],
  ['--radius-chip', ['6px', '999px', '2px', '999px', '999px', '3px', '8px', '999px', '6px', '999px', '4px']],
  ['--radius-card', ['10px', '12px', '4px', '16px', '22px', '4px', '12px', '12px', '12px', '14px', '6px']],
  ['--radius-dialog', ['12px', '14px', '4px', '20px', '28px', '6px', '16px', '16px', '14px', '18px', '8px']],
  ['--radius-sheet', ['16px', '20px', '6px', '24px', '28px', '8px', '20px', '20px', '18px', '22px', '12px']],
  ['--radius-window', ['10px', '12px', '4px', '14px', '18px', '4px', '12px', '12px', '12px', '12px', '6px']],
  ['--radius-pill', Array(11).fill('999px')],
  ['--bw-hairline', ['1px', '1px', '2px', '1px', '1px', '1px', '1px', '1px', '1px', '1px', '1px']],
  ['--bw-default', ['1px', '1px', '2px', '1px', '1px', '1px', '1px', '1px', '1px', '1px', '1px']],
  ['--bw-strong', ['1px', '1px', '2px', '1px', '1px', '1px', '1px', '1px', '1px', '1px', '2px']],
  ['--bw-focus', ['2px', '2px', '3px', '2px', '2px', '2px', '2px', '2px', '2px', '2px', '3px']],
  ['--icon-stroke', ['1.75', '1.5', '2.25', '1.5', '2', '1.75', '1.75', '1.75', '1.5', '2', '2']],
  ['--fw-display', ['600', '500', '800', '600', '600', '500', '600', '600', '500', '700', '700']],
  ['--fw-title', ['600', '500', '800', '600', '600', '500', '600', '600', '500', '700', '700']],
  ['--fw-title-lg', ['600', '500', '800', '600', '600', '500', '600', '600', '500', '700', '700']],
  ['--tracking-display', ['-0.01em', '-0.02em', '-0.015em', '-0.01em', '-0.01em', '0', '0', '-0.01em', '-0.01em', '-0.02em', '0']],
  ['--dur-fast', ['120ms', '120ms', '60ms', '120ms', '120ms', '90ms', '120ms', '120ms', '150ms', '90ms', '120ms']],
  ['--dur-base', ['180ms', '180ms', '90ms', '180ms', '220ms', '140ms', '180ms', '180ms', '220ms', '160ms', '180ms']],
  ['--dur-slow', ['260ms', '260ms', '140ms', '260ms', '320ms', '200ms', '260ms', '260ms', '320ms', '240ms', '260ms']],
  ['--ease-standard', [A, A, 'steps(3, end)', A, A, A, A, A, A, snap, A]],
  ['--ease-enter', [B, B, snap, B, B, B, B, B, B, 'cubic-bezier(.16, 1, .3, 1)', B]],
  ['--ease-exit', [C, C, 'linear', C, C, C, C, C, C, 'cubic-bezier(.7, 0, .84, 0)', C]],
  ['--ease-emphasis', [D, D, snap, D, 'cubic-bezier(.34, 1.7, .64, 1)', snap, D, D, B, 'cubic-bezier(.34, 1.8, .64, 1)', D]],
  [
    '--font-display',
    [
      plexDisplay,
      plexDisplay,
      rubikDisplay,
      plexDisplay,
      '"Readex Pro", "Rubik Arabic", system-ui, sans-serif',
      '"IBM Plex Mono", "Rubik Arabic", ui-monospace, monospace',
      '"Markazi Text", "Rubik Arabic", serif',
      plexDisplay,
      plexDisplay,
      rubikDisplay,
      plexDisplay,
    ],
  ],
];

/** The 24 shape tokens of each theme, by theme id. */
export const shapeTokens: Readonly<Record<string, ReadonlyArray<readonly [string, string]>>> = Object.freeze(
  Object.fromEntries(
    themeOrder.map((id, col) => [id, rows.map(([token, values]) => [token, values[col] ?? ''] as const)]),
  ),
);
