// One active invite code with what it allows, and copy and revoke.
import { useApp, useI18n } from '../../app/AppRoot';
import { formatInviteCode } from '../../sharing/invite-codes';
import { revokeAppOf, revokeInviteCode } from '../../sharing/revoke-invite-code';
import { copyInviteCode } from '../../sharing/share-actions';
import type { CodeView } from '../../sharing/share-state';
import { Button } from '../../ui/kit/Button';
import { Icon } from '../../ui/icon';
import { Ltr } from '../settings/account/Ltr';
import { expiryOf } from './share-dialog-model';

export const copyButtonId = (code: string) => `share-copy-${code}`;

export function CodeRow({ entityId, code }: { readonly entityId: string; readonly code: CodeView }) {
  const app = useApp();
  const { t, tt, fmt, ltr } = useI18n();
  const shown = formatInviteCode(code.code);
  const expiry = expiryOf(code.expiresAt, app.platform.clock.now());
  const date = expiry.kind === 'never' ? tt('common.never') : expiry.kind === 'today' ? tt('share.x.expToday') : fmt.date(expiry.at, 'short');
  const revoke = () => {
    const revoking = revokeAppOf(app);
    if (!revoking) return void app.feedback.error({ key: 'admin.err.generic' });
    revokeInviteCode(revoking, entityId, code.code).catch(() => app.feedback.error({ key: 'admin.err.generic' }));
  };
  return (
    <li className="share-code">
      <Icon name="acct.code" size="sm" />
      <span className="share-person__text">
        <span className="share-code__code"><Ltr>{shown}</Ltr></span>
        <span className="share-person__sub">
          {t('share.x.codeMeta', {
            role: tt(`share.role.${code.role}`), used: code.used,
            max: code.maxUses === null ? tt('share.x.usesUnlimited') : code.maxUses, date,
          })}
        </span>
      </span>
      <span className="share-code__actions row row--4">
        <Button size="sm" icon="act.copy" id={copyButtonId(code.code)} label={tt('share.x.copyLink')} aria={tt('share.x.copyCodeNamed', { code: ltr(shown) })}
          act="copyInviteCode" arg={code.code} onClick={() => void copyInviteCode(app, code.code)} />
        <Button size="sm" variant="tertiary" label={tt('share.x.revoke')} aria={tt('share.x.revokeNamed', { code: ltr(shown) })}
          act="revokeInviteCode" arg={code.code} onClick={revoke} />
      </span>
    </li>
  );
}
