// "Join with an invite code": a code or a pasted join link; a join intent
// from a link fills the field and moves focus to the button.
import { useEffect, useId, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { onJoinIntent, takeJoinIntent } from '../../sharing/join-flow';
import { parseJoinLink } from '../../sharing/join-links';
import { joinByCode } from '../../sharing/page-actions';
import { Button } from '../../ui/kit/Button';
import { FormField } from '../../ui/kit/FormField';
import { SectionHeader } from '../../ui/kit/structure';
import { TextField, isComposing } from '../../ui/kit/TextField';

export const joinButtonId = 'share-join';
type JoinError = 'invalid' | 'throttled';

export function JoinSection() {
  const app = useApp();
  const { tt } = useI18n();
  const fieldId = useId();
  const [text, setText] = useState('');
  const [error, setError] = useState<JoinError | null>(null);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    const take = () => {
      const intent = takeJoinIntent(app);
      if (!intent) return;
      setText(intent.code);
      setError(null);
      requestAnimationFrame(() => document.getElementById(joinButtonId)?.focus());
    };
    take();
    return onJoinIntent(app, take);
  }, [app]);
  const submit = async () => {
    if (busy) return;
    const code = parseJoinLink(text);
    if (code === null) return setError('invalid');
    setBusy(true);
    const result = await joinByCode(app, code);
    setBusy(false);
    if (result.ok) {
      setText('');
      setError(null);
    } else setError(result.error === 'failed' ? null : result.error);
  };
  const message = error === 'invalid' ? tt('share.x.joinFailed') : error === 'throttled' ? tt('auth.throttled', { n: 1 }) : null;
  return (
    <section className="share-section" aria-labelledby="share-join-title">
      <SectionHeader level={2} id="share-join-title" title={tt('share.x.joinTitle')} />
      <div className="share-join row row--8">
        <div className="grow">
          <FormField label={tt('share.x.joinLabel')} for={fieldId} hint={message === null ? tt('share.x.joinHint') : undefined} error={message ?? undefined} live="polite">
            <TextField id={fieldId} code icon="acct.code" value={text} placeholder={tt('share.x.joinPlaceholder')} ltr={text !== ''} autocomplete="off"
              error={message !== null}
              onValueChange={(next) => {
                setText(next);
                setError(null);
              }}
              onKeyDown={(e) => {
                if (e.key === 'Enter' && !isComposing(e)) {
                  e.preventDefault();
                  void submit();
                }
              }} />
          </FormField>
        </div>
        <Button id={joinButtonId} variant="secondary" label={tt('share.x.join')} busy={busy} act="joinByCode" onClick={() => void submit()} />
      </div>
    </section>
  );
}
