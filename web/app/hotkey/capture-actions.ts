// Quick capture from outside the main window's own keys: the in-app form,
// or the capture window the host shows.
import type { MainApp } from '../members/main-app';

const isQuickCapture = (overlay: unknown) =>
  typeof overlay === 'object' && overlay !== null && (overlay as { type?: unknown }).type === 'quickCapture';

export type CaptureActions = {
  /** The in-app quick capture: focus its field when open, else open it. */
  openInApp(): void;
  /** The capture window, or "main" when the main window answers instead. */
  showCapture(): Promise<'main' | 'capture'>;
  /** What the status item's Add task runs. */
  show(): Promise<void>;
};

export function captureActions(app: () => MainApp, doc: Pick<Document, 'querySelector'> | null = globalThis.document ?? null): CaptureActions {
  const openInApp = () => {
    if (isQuickCapture(app().ui.get().overlay)) {
      doc?.querySelector<HTMLInputElement>('.quick-add__input')?.focus();
      return;
    }
    app().ui.patch({ overlay: { type: 'quickCapture', preset: null } });
  };
  async function showCapture(): Promise<'main' | 'capture'> {
    if (isQuickCapture(app().ui.get().overlay)) {
      await app().platform.windows.focus('main');
      return 'main';
    }
    return (await app().platform.invoke('capture_show')) === 'main' ? 'main' : 'capture';
  }
  return {
    openInApp,
    showCapture,
    async show() {
      if ((await showCapture()) === 'main') openInApp();
    },
  };
}
