// The last resort of a window whose boot failed: a panel that needs no app
// object, only the error and a language, and offers a reload.
import { useId, useMemo, type ReactNode } from 'react';
import { messages } from '../../../assets/catalogue/messages';
import { icons } from '../../../assets/icons/icons';
import { createI18n } from '../../i18n/i18n';

// A fixed clock: the screen formats no dates and must not depend on the page.
const epoch = { now: () => new Date(0) };

function Glyph({ name }: { name: keyof typeof icons }) {
  return <span className="icon" aria-hidden="true" dangerouslySetInnerHTML={{ __html: icons[name] }} />;
}

function detailsOf(error: unknown, componentStack?: string | null): string {
  const e = typeof error === 'object' && error !== null ? (error as { stack?: unknown; message?: unknown }) : {};
  const own = typeof e.stack === 'string' && e.stack !== '' ? e.stack : typeof e.message === 'string' ? e.message : String(error);
  return componentStack ? `${own}\n${componentStack}` : own;
}

export type FatalPanelProps = {
  readonly error: unknown;
  readonly title: string;
  readonly diagnostics: boolean;
  readonly componentStack?: string | null;
  readonly children?: ReactNode;
};

/** An alert with the title and, only with diagnostics on, the error's stack. */
export function FatalPanel({ error, title, diagnostics, componentStack, children }: FatalPanelProps) {
  const titleId = useId();
  return (
    <section className="crash-panel" role="alert" aria-labelledby={titleId}>
      <Glyph name="fb.warning" />
      <h1 id={titleId} className="crash-panel__title">{title}</h1>
      {diagnostics ? <pre className="crash-panel__details" dir="ltr">{detailsOf(error, componentStack)}</pre> : null}
      {children}
    </section>
  );
}

export type FatalErrorScreenProps = {
  readonly error: unknown;
  readonly lang: 'en' | 'ar';
  readonly diagnostics: boolean;
  readonly onReload?: () => void;
};

export function FatalErrorScreen({ error, lang, diagnostics, onReload }: FatalErrorScreenProps) {
  const i18n = useMemo(() => createI18n({ lang, clock: epoch, messages }), [lang]);
  const reload = onReload ?? (() => globalThis.location?.reload());
  return (
    <div className="app crash" lang={lang} dir={i18n.dir}>
      <main className="crash__main">
        <FatalPanel error={error} title={i18n.tt('crash.title')} diagnostics={diagnostics}>
          <div className="crash-panel__actions">
            <button type="button" className="btn btn--primary" onClick={reload} autoFocus>
              <Glyph name="act.retry" />
              <span>{i18n.tt('crash.reload')}</span>
            </button>
          </div>
        </FatalPanel>
      </main>
    </div>
  );
}
