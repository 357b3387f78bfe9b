// The passkeys row, which adds passkeys in the browser, and one sub-row per
// passkey with its removal.
import { useApp, useI18n } from '../../../app/AppRoot';
import type { AppContainer } from '../../../app/app';
import type { PasskeyRecord } from '../../../accounts/account-records';
import type { Listing } from '../../../accounts/account-store';
import { Button } from '../../../ui/kit/Button';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { Icon } from '../../../ui/icon';
import { useSettingsTarget } from '../settings-target';
import { Ltr } from './Ltr';
import { passkeysInBrowserUrl } from './passkeys-in-browser';

async function addPasskeyInBrowser(app: Pick<AppContainer, 'platform' | 'source' | 'feedback'>): Promise<void> {
  const url = passkeysInBrowserUrl(app.platform.storage, app.source);
  try {
    if (url === null) throw new Error('no account origin');
    await app.platform.opener.openExternal(url);
  } catch {
    void app.feedback.error({ key: 'admin.err.generic', group: 'account:passkeys' });
  }
}

function PasskeyRow({ passkey, target }: { readonly passkey: PasskeyRecord; readonly target: boolean }) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const name = passkey.name ?? '';
  return (
    <SettingsRow sub rowId={`pk-${passkey.id}`} target={target}
      label={<span className="row row--8"><Icon name="acct.passkey" size="sm" /><Ltr>{name}</Ltr></span>}
      desc={tt('acct.x.passkeyAdded', { date: fmt.date(new Date(passkey.createdAt), 'medium') })}>
      <Button size="sm" variant="tertiary" label={tt('common.remove')} aria={tt('acct.x.passkeyRemoveNamed', { name })}
        act="cfgDialog" arg={`passkeyRemove:${passkey.id}`}
        onClick={() => app.ui.patch({ overlay: { type: 'passkeyRemove', arg: `x:${passkey.id}` } })} />
    </SettingsRow>
  );
}

export function PasskeysRows({ passkeys }: { readonly passkeys: Listing<PasskeyRecord> }) {
  const app = useApp();
  const { tt } = useI18n();
  const target = useSettingsTarget();
  return (
    <>
      <SettingsRow rowId="passkeys" target={target === 'passkeys'} label={tt('acct.x.passkeys')} desc={tt('acct.x.passkeyInBrowser')}>
        <Button size="sm" iconEnd="act.external" label={tt('acct.x.addPasskey')} act="cfgPasskeyAdd"
          onClick={() => void addPasskeyInBrowser(app)} />
      </SettingsRow>
      {passkeys.status === 'ready'
        ? passkeys.items.map((p) => <PasskeyRow key={p.id} passkey={p} target={target === `pk-${p.id}`} />)
        : null}
    </>
  );
}
