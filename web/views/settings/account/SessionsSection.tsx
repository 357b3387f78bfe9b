// Signed-in devices: one row per session, this device first, and the way to
// sign out of the others.
import { useApp, useI18n } from '../../../app/AppRoot';
import type { SessionRecord } from '../../../accounts/account-records';
import type { AccountStore, Listing } from '../../../accounts/account-store';
import { describeSession, sessionDeviceText } from '../../../accounts/session-description';
import { Callout } from '../../../ui/feedback/Banner';
import { Badge } from '../../../ui/kit/badges';
import { Button } from '../../../ui/kit/Button';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { SkeletonRows } from '../../../ui/kit/Skeleton';
import { Icon } from '../../../ui/icon';
import { useSettingsTarget } from '../settings-target';
import { AccountSection } from './AccountSection';
import { Ltr } from './Ltr';

export function SessionRow({ session, target }: { readonly session: SessionRecord; readonly target: boolean }) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const described = describeSession(session);
  const device = sessionDeviceText(described.device, tt);
  const activity = session.current ? tt('acct.x.activeNow') : tt('acct.x.lastActive', { time: fmt.relTime(session.lastUsedAt) });
  return (
    <SettingsRow rowId={`s-${session.id}`} target={target}
      label={(
        <span className="row row--8">
          <Icon name={described.icon} size="sm" />
          {'key' in described.app ? tt(described.app.key) : <Ltr>{described.app.text}</Ltr>}
          {session.current ? <Badge tone="accent">{tt('acct.x.thisDevice')}</Badge> : null}
        </span>
      )}
      desc={device ? <><Ltr>{device}</Ltr>{' · '}{activity}</> : activity}>
      {session.current ? <span className="t-caption t-secondary">{tt('acct.x.youAreHere')}</span> : (
        <Button size="sm" label={tt('acct.x.signOutDevice')} aria={tt('acct.x.signOutNamed', { device })}
          act="cfgDialog" arg={`revokeSession:${session.id}`}
          onClick={() => app.ui.patch({ overlay: { type: 'revokeSession', arg: `x:${session.id}` } })} />
      )}
    </SettingsRow>
  );
}

function SessionsFooter({ sessions }: { readonly sessions: readonly SessionRecord[] }) {
  const app = useApp();
  const { tt } = useI18n();
  const onlyThis = sessions.every((s) => s.current) ? tt('acct.sessions.onlyThis') : undefined;
  return (
    <div className="set-group-foot set-sessions-foot">
      <Button size="sm" label={tt('acct.x.signOutOthers')} disabledReason={onlyThis} act="cfgDialog" arg="revokeAll"
        onClick={() => app.ui.patch({ overlay: { type: 'revokeAll' } })} />
      {onlyThis ? <span className="t-caption t-secondary">{onlyThis}</span> : null}
    </div>
  );
}

export function SessionsSection({ sessions, store }: { readonly sessions: Listing<SessionRecord>; readonly store: Pick<AccountStore, 'loadSessions'> }) {
  const { tt } = useI18n();
  const target = useSettingsTarget();
  return (
    <AccountSection titleKey="acct.x.sessions" id="sessions" intro={tt('acct.x.sessionsDesc')}>
      {sessions.status === 'error' ? (
        <Callout tone="danger" role="alert" actions={<Button size="sm" label={tt('common.retry')} act="cfgRetry" onClick={() => void store.loadSessions()} />}>
          {tt('acct.x.sessionsError')}
        </Callout>
      ) : sessions.status === 'loading' ? (
        <div className="settings-group" aria-busy="true"><SkeletonRows count={3} /></div>
      ) : (
        <div className="settings-group">
          {sessions.items.map((s) => <SessionRow key={s.id} session={s} target={target === `s-${s.id}`} />)}
          <SessionsFooter sessions={sessions.items} />
        </div>
      )}
    </AccountSection>
  );
}
