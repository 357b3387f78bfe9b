// The window's document title follows its place: the router's title in the
// main window, so the task switcher names the view the user is on.
import type { AppContainer } from './app';

export function bindWindowTitle(app: AppContainer, _params: URLSearchParams, setTitle: (title: string) => void): () => void {
  if (app.role !== 'main') return () => {};
  const update = () => {
    try {
      setTitle(app.router.documentTitle());
    } catch {
      // A title that cannot be rendered keeps the last one.
    }
  };
  update();
  const offRouter = app.router.subscribe(update);
  const offLanguage = app.settings.i18n.subscribe(update);
  return () => {
    offRouter();
    offLanguage();
  };
}
