// Pieces the boot screens share: the card with its art, the progress with
// counts, and the technical details that can be copied.
import { useId, useState, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { Disclosure } from '../../ui/kit/structure';

export type ArtTone = 'neutral' | 'warning' | 'danger';

/** A boot panel: art, a title and body, then whatever the panel adds. */
export function BootCard({ icon, tone, title, body, alert, children }: {
  readonly icon: string;
  readonly tone?: ArtTone;
  readonly title: string;
  readonly body?: ReactNode;
  readonly alert?: boolean;
  readonly children?: ReactNode;
}) {
  const titleId = useId();
  return (
    <section className="ext-card boot-card" aria-labelledby={titleId}>
      <div className="ext-card__head" role={alert ? 'alert' : undefined}>
        <span className={`ext-art${tone && tone !== 'neutral' ? ` ext-art--${tone}` : ''}`}><Icon name={icon} /></span>
        <h1 id={titleId} className="ext-card__title">{title}</h1>
        {body ? <p className="ext-card__sub">{body}</p> : null}
      </div>
      {children}
    </section>
  );
}

/** A progress bar labelled with its message, then the message with the counts and the percentage. */
export function BootProgress({ done, total, ratio, messageKey = 'boot.progress' }: {
  readonly done: number; readonly total: number; readonly ratio: number | null; readonly messageKey?: string;
}) {
  const { tt, fmt } = useI18n();
  const message = tt(messageKey, { done: fmt.num(done), n: fmt.num(total) });
  return (
    <div className="boot-progress">
      <ProgressBar v={ratio ?? undefined} label={message} />
      <div className="boot-progress__row">
        <span>{message}</span>
        {ratio === null ? null : <span>{fmt.num(Math.round(ratio * 100))}%</span>}
      </div>
    </div>
  );
}

export type BootRow = { readonly label: string; readonly value: string };

/** The time of a try as ISO-8601 cut to minutes, "T" read as a blank. */
export const bootTime = (iso: string | null): string => (iso ? iso.slice(0, 16).replace('T', ' ') : '');

export function BootDetails({ rows }: { readonly rows: readonly BootRow[] }) {
  const app = useApp();
  const { tt } = useI18n();
  const regionId = useId();
  const [open, setOpen] = useState(false);
  const [copied, setCopied] = useState(false);
  const [failed, setFailed] = useState(false);
  const plain = rows.map((row) => `${tt(row.label)}: ${row.value}`).join('\n');
  const copy = () =>
    void app.platform.clipboard.writeText(plain).then((written) => {
      if (!written.ok) throw new Error('clipboard refused');
      setCopied(true);
    }).catch((error: unknown) => {
      console.error('[boot] the details could not be copied', error);
      setFailed(true);
    });
  return (
    <div className="boot-details">
      <Disclosure label={tt('ext.err.details')} expanded={open} onToggle={() => setOpen(!open)} regionId={regionId}>
        <dl className="ext-dl">
          {rows.map((row) => (
            <div key={row.label} className="boot-details__row">
              <dt>{tt(row.label)}</dt>
              <dd dir="ltr">{row.value}</dd>
            </div>
          ))}
        </dl>
        <Button size="sm" icon={copied ? 'act.check' : undefined} label={tt(copied ? 'crash.copied' : 'ext.err.copy')} onClick={copy} />
        {failed ? <InlineMessage tone="error" live>{tt('admin.err.generic')}</InlineMessage> : null}
      </Disclosure>
    </div>
  );
}
