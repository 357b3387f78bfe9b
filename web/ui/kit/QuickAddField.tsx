// The quick-add field: one line of text, the live preview of what it
// understood (each part can be kept as typed) and the add button.
import { isComposing } from './TextField';
import type { KeyboardEvent, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { Button } from './Button';
import { IconButton } from './IconButton';
import { InlineMessage } from './InlineMessage';
import { timeOfDay } from './time-of-day';

const levelRank: Readonly<Record<string, number>> = { none: 0, low: 1, medium: 2, high: 3 };
const statusKey: Readonly<Record<string, string>> = { todo: 'status.todo', in_progress: 'status.wip', done: 'status.done' };

export type QuickAddToken = {
  readonly kind: 'due' | 'imp' | 'urg' | 'tag' | 'status';
  readonly raw: string;
  readonly date?: string;
  readonly time?: string | null;
  readonly level?: string;
  readonly name?: string;
  readonly status?: string;
};

export type QuickAddParse = {
  readonly title: string;
  readonly tokens: readonly QuickAddToken[];
  readonly repeated?: { readonly importance: number; readonly urgency: number };
};

export type QuickAddFieldProps = {
  readonly text: string;
  readonly parse?: QuickAddParse | null;
  readonly fieldKey?: string;
  readonly placeholder?: string;
  readonly aria?: string;
  readonly error?: boolean;
  readonly focused?: boolean;
  readonly compact?: boolean;
  /** The target list's name, as the user wrote it, for the list button. */
  readonly targetLabel?: string;
  /** Shows the list button expanded while its picker is open. */
  readonly listMenuOpen?: boolean;
  readonly actions?: ReactNode;
  readonly previewBusy?: boolean;
  readonly onTextChange?: (text: string) => void;
  readonly onSubmit?: () => void;
  readonly onKeep?: (token: QuickAddToken, index: number) => void;
  readonly onKeepAll?: () => void;
  readonly onListMenu?: () => void;
  readonly onHelp?: () => void;
};

const tokenIcon: Readonly<Record<QuickAddToken['kind'], string>> = {
  due: 'field.due', imp: 'field.priority', urg: 'field.priority', tag: 'obj.tag', status: 'field.status',
};

function TokenText({ token }: { token: QuickAddToken }): ReactNode {
  const i18n = useI18n();
  switch (token.kind) {
    case 'due': {
      const date = token.date ? i18n.fmt.rel(token.date) : token.raw;
      return i18n.t('qa.due', { date: token.time ? `${date} ${timeOfDay(i18n.fmt, token.time, token.date ?? undefined)}` : date });
    }
    case 'imp':
    case 'urg':
      return `${i18n.tt(`${token.kind}.label`)}: ${i18n.tt(`${token.kind}.${levelRank[token.level ?? 'none'] ?? 0}`)}`;
    case 'status':
      return `${i18n.tt('status.label')}: ${i18n.tt(statusKey[token.status ?? 'todo'] ?? 'status.todo')}`;
    case 'tag':
      return <bdi className="u" dir="auto">#{token.name ?? token.raw}</bdi>;
  }
}

function Preview({ p, k }: { p: QuickAddFieldProps; k: string }) {
  const i18n = useI18n();
  const parse = p.parse;
  if (!parse || (parse.tokens.length === 0 && parse.title === p.text)) return null;
  return (
    <div className="qa-preview" aria-live="polite" aria-busy={p.previewBusy ? 'true' : undefined}>
      <span className="t-caption t-secondary">{i18n.t('qa.understood')}</span>
      <bdi className="u" dir="auto">{parse.title}</bdi>
      {parse.tokens.map((token, i) => (
        <span key={`${token.kind}-${i}`} className="badge badge--accent">
          <Icon name={tokenIcon[token.kind]} size="xs" />
          <span className="badge__text"><TokenText token={token} /></span>
          <button type="button" className="badge__x" aria-label={i18n.tt('qa.keepLiteral', { text: token.raw })}
            data-act={`${k}Keep`} data-arg={String(i)} onClick={() => p.onKeep?.(token, i)} />
        </span>
      ))}
      {(parse.repeated?.importance ?? 0) >= 2 ? <InlineMessage tone="info">{i18n.t('qa.info.repeatedImportance')}</InlineMessage> : null}
      {(parse.repeated?.urgency ?? 0) >= 2 ? <InlineMessage tone="info">{i18n.t('qa.info.repeatedUrgency')}</InlineMessage> : null}
      <Button variant="link" size="sm" label={i18n.t('qa.keepAll')} act={`${k}Literal`} onClick={p.onKeepAll} />
    </div>
  );
}

export function QuickAddField(p: QuickAddFieldProps) {
  const i18n = useI18n();
  const k = p.fieldKey ?? 'qa';
  const hasText = p.text.trim() !== '';
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    // An input method's composition owns Enter until it ends.
    if (e.key !== 'Enter' || isComposing(e)) return;
    e.preventDefault();
    if (hasText) p.onSubmit?.();
  };
  const cls = ['quick-add', p.compact ? 'quick-add--compact' : '', p.error ? 'has-error' : '', p.focused ? 'is-focused' : ''].filter(Boolean).join(' ');
  return (
    <div className={cls}>
      <div className="quick-add__row">
        <Icon name="act.add" size="sm" />
        <input className="quick-add__input" data-input={k} data-focus-key={k} aria-label={i18n.tt(p.aria ?? 'top.addTask')}
          aria-describedby={`${k}-help`} aria-invalid={p.error ? 'true' : undefined} dir={hasText ? 'auto' : i18n.dir}
          placeholder={i18n.tt(p.placeholder ?? 'qa.placeholder')} value={p.text}
          onChange={(e) => p.onTextChange?.(e.target.value)} onKeyDown={onKeyDown} />
        <span id={`${k}-help`} hidden>{i18n.tt('qa.srHint')}</span>
        {p.targetLabel !== undefined ? (
          <Button id="anchor-qalist" variant="tertiary" size="sm" icon="obj.list" iconEnd="act.select" popup="menu" expanded={p.listMenuOpen}
            aria={p.targetLabel ? `${i18n.tt('qa.addTo')}: ${p.targetLabel}` : i18n.tt('qa.addTo')} act="qaListMenu" label={<bdi className="u" dir="auto">{p.targetLabel}</bdi>} onClick={p.onListMenu} />
        ) : null}
        <IconButton id={`anchor-${k}help`} icon="nav.help" label={i18n.tt('qa.help')} act={`${k}Help`} popup="dialog" onClick={p.onHelp} />
        {p.actions}
        <Button label={i18n.t('common.add')} variant={hasText ? 'primary' : 'secondary'} disabled={!hasText} act={`${k}Submit`}
          onClick={() => p.onSubmit?.()} />
      </div>
      <Preview p={p} k={k} />
      {p.error && k === 'qa' ? (
        <div className="quick-add__error">
          <InlineMessage tone="error">{i18n.t('qa.addFailed')}</InlineMessage>
          <Button variant="link" size="sm" label={i18n.t('common.retry')} act={`${k}Submit`} onClick={() => p.onSubmit?.()} />
        </div>
      ) : null}
    </div>
  );
}

const helpRows = ['qah.dates', 'qah.imp', 'qah.urg', 'qah.tags', 'qah.literal'] as const;

export function QuickAddHelpPanel() {
  const i18n = useI18n();
  return (
    <div className="overlay" role="dialog" aria-labelledby="qah-title" style={protoStyle('extras.38213bc8')}>
      <h2 id="qah-title" className="t-heading">{i18n.t('qa.help')}</h2>
      <p>{i18n.t('qah.intro')}</p>
      <table className="table">
        <tbody>
          {helpRows.map((row) => (
            <tr key={row}>
              <td>{i18n.t(row)}</td>
              <td><bdi className="ltr" dir="auto"><code>{i18n.tt(`${row}Ex`)}</code></bdi></td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="t-caption t-secondary">{i18n.t('qah.preview')}</p>
    </div>
  );
}
