// The count and message beside a limited text field, by its limit view.
import { useI18n } from '../../app/AppRoot';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import type { LimitView } from './limit-view';

export type LimitNoteProps = {
  readonly id: string;
  readonly length: number;
  readonly max: number;
  readonly view: LimitView;
  readonly overKey: string;
  readonly legacyKey: string;
};

export function LimitNote(p: LimitNoteProps) {
  const i18n = useI18n();
  if (p.view.state === 'quiet') return null;
  return (
    <div id={p.id} className="col col--4 limit-note">
      <span id={p.view.countId} className={`t-caption ${p.view.state === 'over' ? 't-danger' : 't-secondary'}`}>
        {i18n.t('task.charCount', { n: p.length, max: p.max })}
      </span>
      {p.view.state === 'over' ? <InlineMessage tone="error" id={p.view.msgId}>{i18n.t(p.overKey, { max: p.max })}</InlineMessage> : null}
      {p.view.state === 'legacy' ? <InlineMessage tone="warning" id={p.view.msgId}>{i18n.t(p.legacyKey, { max: p.max })}</InlineMessage> : null}
    </div>
  );
}
