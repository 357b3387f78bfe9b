// What a page shows when its boot failed: the error is logged redacted, the
// window is made visible, and the fatal screen replaces the page.
import { createRoot } from 'react-dom/client';
import { FatalErrorScreen } from './FatalErrorScreen';
import { logUncaught, type ErrorLogger } from '../diagnostics/uncaught';

export type BootFailureEnv = {
  readonly doc: Document;
  /** Unminimises, shows and focuses this window; without a platform the host is asked directly. */
  readonly showCurrentWindow: () => unknown;
  readonly logger?: ErrorLogger;
  readonly log?: (message: string) => void;
};

export function showBootFailure(error: unknown, { doc, showCurrentWindow, logger, log = (m) => console.error(m) }: BootFailureEnv): void {
  logUncaught('window', error, null, logger);
  try {
    Promise.resolve(showCurrentWindow()).catch(() => log('[windows] showCurrentWindow failed'));
  } catch {
    log('[windows] showCurrentWindow failed');
  }
  const root = doc.getElementById('root');
  if (!root) return;
  const lang = doc.documentElement.lang === 'ar' ? 'ar' : 'en';
  const onError = (caught: unknown) => logUncaught('window', caught, null, logger);
  createRoot(root, { onCaughtError: onError, onUncaughtError: onError }).render(
    <FatalErrorScreen error={error} lang={lang} diagnostics={false} />,
  );
}
