import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';

// The shell, view, editor, settings and page blocks, as loaded after the kit.
const here = dirname(fileURLToPath(import.meta.url));
const css = ['shell.css', 'rows.css', 'views.css', 'editor-settings.css', 'pages.css', 'view-states.css']
  .map((f) => readFileSync(join(here, f), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '')).join('\n');

// Each rule carries a behaviour a person sees: direction, states and themes.
it.each([
  ['a task row keeps its fixed columns at the inline start', /\.task-row \{[^}]*grid-template-areas: 'handle toggle check prio main trail'/],
  ['a dragged card tilts the other way in right to left', /\[dir='rtl'\] \.task-card\.is-dragging \{[^}]*rotate\(-1\.5deg\)/],
  ['a drop column highlights', /\.board-col\.is-drop-target \{[^}]*accent/],
  ['weekend and out-of-month cells share surface 2', /\.cal-cell:is\(\.is-out, \.is-weekend\) \{[^}]*var\(--surface-2\)/],
  ['the rail wraps labels and hides key caps', /\.app\.is-rail \.nav-item__end :is\(\.kbd[^}]*display: none/],
  ['a theme miniature takes its own scheme', /\.theme-prev \{[^}]*color-scheme: var\(--color-scheme\)/],
  ['the onboarding side edge follows the direction', /\.onb-side \{[^}]*border-inline-end/],
  ['a still boot mark stops its cycle', /\.boot-mark--still [^{]*\{[^}]*animation: none/],
  ['the splash mark sits at the window centre, under the title bar', /\.boot--splash > main[^{]*\{[^}]*margin-block-start: calc\(var\(--layout-titlebar-h\) \* -1\)/],
  ['a subtree with its own mode takes that scheme', /\.mode-scope \{[^}]*color-scheme: var\(--color-scheme\)/],
  ['the month view styles its own week rows, not the date picker', /\.vs-cal \.cal-week \{/],
  ['printing stays light', /\.print-page \{[^}]*color-scheme: light/],
])('%s', (_label, rule) => {
  expect(css).toMatch(rule);
});
