// The import the main window is running, one per app object: the shell shows
// its screen while there is one, and drops it when it ends.
import type { AppContainer } from '../app/app';
import type { ImportRunner } from './import-runner';
import { v1ImportRunner } from './v1-import-job';

type Session = { runner: ImportRunner | null; readonly listeners: Set<() => void> };
const sessions = new WeakMap<object, Session>();

function sessionOf(app: object): Session {
  let s = sessions.get(app);
  if (!s) {
    s = { runner: null, listeners: new Set() };
    sessions.set(app, s);
  }
  return s;
}

function setRunner(app: object, runner: ImportRunner | null): void {
  const s = sessionOf(app);
  s.runner = runner;
  for (const listener of [...s.listeners]) listener();
}

export const importSession = {
  current: (app: object): ImportRunner | null => sessionOf(app).runner,
  subscribe(app: object, listener: () => void): () => void {
    const s = sessionOf(app);
    s.listeners.add(listener);
    return () => s.listeners.delete(listener);
  },
  end: (app: object) => setRunner(app, null),
};

/** Starts `runner` unless an import runs already; the window's import screen follows it. */
export function runImport(app: object, runner: ImportRunner): boolean {
  if (importSession.current(app) !== null) return false;
  setRunner(app, runner);
  void runner.start();
  return true;
}

/** Starts the 1.x import unless one runs already; the shell's import screen follows it. */
export function startV1Import(app: AppContainer): void {
  const option = app.options.v1Import;
  if (option) runImport(app, v1ImportRunner(app, option));
}
