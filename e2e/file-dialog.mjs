// The system's file dialogs as a person answers them: the path typed into
// the dialog's name field with xdotool, then Return.
import { spawnSync } from 'node:child_process';
import { eventually } from './harness.mjs';
import { xdotool } from './pointer.mjs';

/**
 * The visible windows titled `title`: an empty list when there is none
 * (xdotool exits 1 without a word), null when the search itself failed. A
 * window that goes away while xdotool reads it (a completion popup closing
 * on Return) fails the search with an X error; that says nothing about the
 * dialog, so it is asked again rather than taken as gone.
 */
export function visibleWindows(display, title) {
  const run = spawnSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' });
  if (run.status === 0) return run.stdout.split('\n').filter(Boolean);
  return run.status === 1 && run.stderr.trim() === '' ? [] : null;
}

/** Types `path` into the dialog titled `title` ("Open" or "Save") and presses Return until it has gone. */
export async function answerFileDialog(display, title, path) {
  const xdo = (args) => xdotool(display, args);
  const [dialog] = await eventually(() => {
    const found = visibleWindows(display, title);
    return found !== null && found.length > 0 ? found : null;
  }, `the ${title} dialog`, 30000);
  xdo(['windowactivate', '--sync', dialog]);
  if (title === 'Open') xdo(['key', '--clearmodifiers', 'ctrl+l']);
  xdo(['key', '--clearmodifiers', 'ctrl+a']);
  xdo(['type', '--delay', '20', path]);
  // A completion the dialog offers for the typed name can take the first Return: press it again while the dialog stays.
  // On a busy machine a dialog can take seconds to close after the Return that answered it; a second Return sent
  // meanwhile lands in the window below once the dialog goes (on a confirmation's focused Cancel, say). So the
  // next press waits a while, and goes only to the dialog while it holds the focus.
  let pressed = 0;
  await eventually(() => {
    const open = visibleWindows(display, title);
    if (open === null) return false;
    if (open.length === 0) return true;
    if (Date.now() - pressed > (pressed === 0 ? 0 : 5000)) {
      try {
        xdo(['windowactivate', '--sync', dialog]);
        if (xdo(['getactivewindow']).trim() === dialog) xdo(['key', '--clearmodifiers', 'Return']);
      } catch {
        // The dialog closed between the search and the key: the next search sees it gone.
      }
      pressed = Date.now();
    }
    return false;
  }, `the ${title} dialog answered`, 30000);
}
