// The crash card: what happened, reload or safe mode, and the report to copy.
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import type { CrashRow } from './crash-facts';

export type CrashCardProps = {
  readonly bodyKey: string;
  readonly copied: boolean;
  readonly rows: readonly CrashRow[];
  readonly loop: boolean;
  readonly email: string | null;
  readonly onReload: () => void;
  readonly onSafeMode: () => void;
  readonly onCopy: () => void;
  readonly onEmail: () => void;
};

export function CrashDetails({ rows }: { readonly rows: readonly CrashRow[] }) {
  const { tt } = useI18n();
  return (
    <details className="crash-card__details">
      <summary>{tt('crash.details')}</summary>
      <dl>
        {rows.map((r) => (
          <div key={r.label} className="crash-card__row">
            <dt>{tt(r.label)}</dt>
            <dd dir="ltr">{r.value}</dd>
          </div>
        ))}
      </dl>
    </details>
  );
}

export function CrashCard(p: CrashCardProps) {
  const { tt } = useI18n();
  const primary = useRef<HTMLDivElement>(null);
  useEffect(() => primary.current?.querySelector<HTMLElement>('.btn--primary')?.focus(), [p.loop]);
  const reload = { label: tt('crash.reload'), icon: 'act.retry', onClick: p.onReload };
  const safe = { label: tt('crash.safeMode'), onClick: p.onSafeMode };
  const [first, second] = p.loop ? [safe, reload] : [reload, safe];
  return (
    <section className="crash-card">
      <div role="alert" className="crash-card__alert">
        <div className="crash-card__art" aria-hidden="true" />
        <h1 className="crash-card__title">{tt('crash.title')}</h1>
        <p>{tt(p.bodyKey)}</p>
        {p.loop ? <p className="crash-card__loop">{tt('crash.loopLine')}</p> : null}
      </div>
      <div className="crash-card__actions" ref={primary}>
        <Button variant="primary" {...first} />
        <Button variant="secondary" {...second} />
      </div>
      <p className="t-caption">{tt('crash.safeModeHint')}</p>
      <hr className="divider" />
      <h2 className="crash-card__report">{tt('crash.report')}</h2>
      <p>{tt('crash.reportBody')}</p>
      <div className="crash-card__actions">
        <Button icon={p.copied ? 'act.check' : undefined} label={tt(p.copied ? 'crash.copied' : 'crash.copy')} onClick={p.onCopy} />
        {p.email ? <Button variant="tertiary" label={tt('crash.email')} onClick={p.onEmail} /> : null}
      </div>
      {p.copied ? <p role="status">{tt('crash.copiedMsg')}</p> : null}
      <CrashDetails rows={p.rows} />
    </section>
  );
}

/** A copy state that shows "copied" for a moment. */
export function useCopied(ms: number): [boolean, (ok: boolean) => void] {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return undefined;
    const t = setTimeout(() => setCopied(false), ms);
    return () => clearTimeout(t);
  }, [copied, ms]);
  return [copied, (ok) => ok && setCopied(true)];
}
