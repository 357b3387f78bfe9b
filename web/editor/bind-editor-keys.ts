// The keyboard of every secondary window: undo, F6 regions and the close chord.
import type { AppContainer } from '../app/app';
import { chordMatches, type Chord, type ChordEvent } from '../commands/keyboard/chord';
import type { Keyboard } from '../commands/keyboard/keyboard';
import { isComposingKey } from '../commands/keyboard/key-target';
import { createRegions, type Regions } from '../commands/keyboard/regions';
import { overlayStack } from '../ui/overlay/overlay-stack';

export const WINDOW_REGIONS = ['.win-chrome', '.win-bar', '.win-body', '.toast-region'] as const;

/** F6 cycling over a secondary window's regions: its title strip, bar, body and toasts. */
export const createRegionCycler = (root: HTMLElement): Regions => createRegions(root, WINDOW_REGIONS);

/** The chords of the row "win.closeWindow" (Ctrl+W) of the global group, through the keyboard's table. */
export function closeWindowChords(keyboard: Pick<Keyboard, 'createTable'>): Chord[] {
  const table = keyboard.createTable([{ title: 'keys.g.global', rows: [{ label: 'win.closeWindow', keys: ['Ctrl+W'] }] }]);
  return table.get('win.closeWindow')?.triggers.map((t) => t.chord) ?? [];
}

export function matchCloseChord(event: ChordEvent & { readonly isComposing: boolean }, chords: readonly Chord[]): 'close' | null {
  if (isComposingKey(event)) return null;
  return chords.some((chord) => chordMatches(event, chord)) ? 'close' : null;
}

export type BindApp = Pick<AppContainer, 'keyboard' | 'settings' | 'undo'> & {
  readonly platform: { readonly windows: { close(): Promise<void> } };
};

/** Binds the secondary window's keys to `root`; the returned function removes them all. */
export function bindEditorKeys(app: BindApp, root: Document | HTMLElement): () => void {
  const { keyboard } = app;
  const dispatcher = keyboard.createDispatcher({
    table: keyboard.createTable(),
    layers: overlayStack,
    singleKeys: () => app.settings.get().singleKey !== false,
  });
  const element = root instanceof Document ? root.body : root;
  const regions = createRegionCycler(element);
  const chords = closeWindowChords(keyboard);
  const onKey = (e: Event) => {
    const event = e as KeyboardEvent;
    if (matchCloseChord(event, chords) !== 'close') return;
    event.preventDefault();
    app.platform.windows.close().catch(() => console.warn('[window] Ctrl W could not close the window'));
  };
  const offs = [
    dispatcher.on('keys.undo', (e) => app.undo.handleKey(e.event)),
    dispatcher.on('keys.regions', (e) => regions.cycle(e.event.shiftKey ? -1 : 1)),
    dispatcher.attach(root),
    () => regions.dispose(),
  ];
  root.addEventListener('keydown', onKey);
  offs.push(() => root.removeEventListener('keydown', onKey));
  return () => offs.splice(0).forEach((off) => off());
}
