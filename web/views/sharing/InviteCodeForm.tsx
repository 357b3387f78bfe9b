// Making an invite code: who it joins as, how often and how long it works,
// and optionally for one address. A made code is copied at once.
import { useEffect, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { sendVerificationEmail } from '../../accounts/send-verification-email';
import { inviteCodeDefaultExpiryDays, inviteCodeExpiryOptions, inviteCodeUseOptions, type InviteExpiryChoice } from '../../sharing/invite-codes';
import { createInvite } from '../../sharing/share-actions';
import type { InviteRole } from '../../sharing/share-records';
import { SharingError } from '../../sharing/sharing-errors';
import { Button } from '../../ui/kit/Button';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { FormField } from '../../ui/kit/FormField';
import { Select } from '../../ui/kit/Select';
import { TextField } from '../../ui/kit/TextField';
import { copyButtonId } from './CodeRow';
import { patchShareOverlay, type ShareOverlay } from './share-overlay';

const usesKey = (uses: number | null) => (uses === null ? 'unlimited' : String(uses));
const expiryKey = (days: InviteExpiryChoice) => String(days);

function focusLater(id: string): void {
  requestAnimationFrame(() => document.getElementById(id)?.focus());
}

export function InviteCodeForm({ overlay }: { readonly overlay: ShareOverlay }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const [role, setRole] = useState<InviteRole>('editor');
  const [uses, setUses] = useState<number | null>(overlay.uses ?? null);
  const [expiry, setExpiry] = useState<InviteExpiryChoice>(inviteCodeDefaultExpiryDays);
  const [email, setEmail] = useState('');
  const [busy, setBusy] = useState(false);
  const form = useRef<HTMLDivElement>(null);
  useEffect(() => {
    form.current?.scrollIntoView?.({ block: 'nearest' });
    form.current?.querySelector<HTMLElement>('[aria-checked="true"], [aria-pressed="true"]')?.focus();
  }, []);
  const usesLabel = (n: number | null) => (n === null ? tt('share.x.usesUnlimited') : tt('share.x.usesN', { n }));
  const expiryLabel = (d: InviteExpiryChoice) => (d === 'never' ? tt('common.never') : d === 0 ? tt('share.x.expToday') : tt('share.x.expIn', { n: d }));
  const close = () => patchShareOverlay(app, { create: false });
  const create = async () => {
    if (busy) return;
    setBusy(true);
    try {
      const made = await createInvite(app, overlay.arg, { role, maxUses: uses, expiryDays: expiry, email });
      close();
      if (!made.copied) focusLater(copyButtonId(made.code.code));
    } catch (error) {
      if (error instanceof SharingError && error.kind === 'emailUnverified') {
        app.feedback.toast({ tone: 'warning', key: 'share.x.verifyEmailFirst', action: { labelKey: 'acct.x.sendLinkAgain', run: () => void sendVerificationEmail(app) } });
      } else app.feedback.error({ key: 'admin.err.generic' });
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="share-code-form col col--12" ref={form}>
      <FormField label={tt('share.x.joinsAs')}>
        <Segmented size="sm" label={tt('share.x.joinsAs')} value={role} act="codeRole"
          options={[{ value: 'editor', label: tt('share.role.editor') }, { value: 'viewer', label: tt('share.role.viewer') }]}
          onValueChange={(v) => setRole(v === 'viewer' ? 'viewer' : 'editor')} />
      </FormField>
      <div className="share-code-form__pair">
        <FormField label={tt('share.x.uses')}>
          <Select aria="share.x.uses" value={usesLabel(uses)} selected={usesKey(uses)} act="codeUses" child
            options={inviteCodeUseOptions.map((n) => ({ value: usesKey(n), label: usesLabel(n), text: true }))}
            onValueChange={(v) => setUses(v === 'unlimited' ? null : Number(v))} />
        </FormField>
        <FormField label={tt('share.x.expires')}>
          <Select aria="share.x.expires" value={expiryLabel(expiry)} selected={expiryKey(expiry)} act="codeExpiry" child
            options={inviteCodeExpiryOptions.map((d) => ({ value: expiryKey(d), label: expiryLabel(d), text: true }))}
            onValueChange={(v) => setExpiry(v === 'never' ? 'never' : (Number(v) as InviteExpiryChoice))} />
        </FormField>
      </div>
      <FormField label={tt('share.x.onlyEmail')} optional>
        <TextField type="email" ltr value={email} placeholder={tt('share.x.emailPlaceholder')} autocomplete="off" onValueChange={setEmail} />
      </FormField>
      <p className="t-caption t-secondary">{t('share.x.linkNote', { role: tt(`share.role.${role}`) })}</p>
      <div className="row row--8 share-code-form__actions">
        <Button variant="tertiary" label={tt('common.cancel')} act="closeCodeForm" disabled={busy} onClick={close} />
        <Button variant="primary" label={tt('share.x.createCode')} busy={busy} act="createInviteCode" onClick={() => void create()} />
      </div>
    </div>
  );
}
