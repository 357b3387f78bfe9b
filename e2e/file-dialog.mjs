// The system's file dialogs as a person answers them: the path typed into
// the dialog's name field with xdotool, then Return.
import { eventually } from './harness.mjs';
import { xdotool } from './pointer.mjs';

/** Types `path` into the dialog titled `title` ("Open" or "Save") and presses Return until it has gone. */
export async function answerFileDialog(display, title, path) {
  const xdo = (args) => xdotool(display, args);
  const [dialog] = await eventually(() => {
    try {
      return xdo(['search', '--onlyvisible', '--name', `^${title}$`]).split('\n').filter(Boolean);
    } catch {
      return null; // xdotool exits 1 while there is no such window
    }
  }, `the ${title} dialog`, 30000);
  xdo(['windowactivate', '--sync', dialog]);
  if (title === 'Open') xdo(['key', '--clearmodifiers', 'ctrl+l']);
  xdo(['key', '--clearmodifiers', 'ctrl+a']);
  xdo(['type', '--delay', '20', path]);
  // A completion the dialog offers for the typed name can take the first Return: press it again while the dialog stays.
  let pressed = 0;
  await eventually(() => {
    try {
      xdo(['search', '--onlyvisible', '--name', `^${title}$`]);
    } catch {
      return true;
    }
    if (Date.now() - pressed > 2000) {
      try {
        xdo(['windowactivate', '--sync', dialog]);
        xdo(['key', '--clearmodifiers', 'Return']);
      } catch {
        // The dialog closed between the search and the key: the next search sees it gone.
      }
      pressed = Date.now();
    }
    return false;
  }, `the ${title} dialog answered`, 30000);
}
