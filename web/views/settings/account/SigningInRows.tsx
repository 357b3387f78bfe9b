// The rows of how the account signs in: e-mail, password and two-step
// verification, each with the dialog that changes it.
import { useApp, useI18n } from '../../../app/AppRoot';
import type { AccountProfile } from '../../../accounts/account-records';
import { Badge } from '../../../ui/kit/badges';
import { Button } from '../../../ui/kit/Button';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { useSettingsTarget } from '../settings-target';
import { Ltr } from './Ltr';

export function SigningInRows({ profile }: { readonly profile: AccountProfile }) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const target = useSettingsTarget();
  const open = (overlay: Readonly<Record<string, unknown>> & { readonly type: string }) => () => app.ui.patch({ overlay });
  const on = profile.mfaEnabled;
  return (
    <>
      <SettingsRow rowId="email" target={target === 'email'} label={tt('acct.x.email')} desc={profile.email ? <Ltr>{profile.email}</Ltr> : undefined}>
        <Button size="sm" label={tt('acct.x.changeEmail')} act="cfgDialog" arg="editProfile" onClick={open({ type: 'editProfile' })} />
      </SettingsRow>
      <SettingsRow rowId="password" target={target === 'password'} label={tt('acct.x.password')}
        desc={profile.passwordChangedAt ? tt('acct.x.passwordDesc', { date: fmt.date(new Date(profile.passwordChangedAt), 'medium') }) : undefined}>
        <Button size="sm" label={tt('acct.x.changePassword')} act="cfgDialog" arg="changePassword" onClick={open({ type: 'changePassword' })} />
      </SettingsRow>
      <SettingsRow rowId="twoStep" target={target === 'twoStep'}
        label={<span className="row row--8">{tt('acct.x.twoStep')}{on
          ? <Badge tone="success" icon="acct.twoStep">{tt('common.on')}</Badge>
          : <Badge>{tt('common.off')}</Badge>}</span>}
        desc={on ? tt('acct.x.twoStepOn', { n: profile.recoveryCodesLeft }) : tt('acct.x.twoStepOff')}>
        {on ? (
          <>
            <Button size="sm" label={tt('acct.x.newCodes')} act="cfgDialog" arg="newCodes" onClick={open({ type: 'newCodes' })} />
            <Button size="sm" label={tt('acct.x.turnOff')} act="cfgDialog" arg="twoStepOff" onClick={open({ type: 'twoStepOff' })} />
          </>
        ) : (
          <Button size="sm" variant="primary" label={tt('acct.x.turnOn')} act="cfgDialog" arg="twoStep"
            onClick={open({ type: 'twoStep', step: 'qr' })} />
        )}
      </SettingsRow>
    </>
  );
}
