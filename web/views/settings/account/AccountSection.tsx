// The account page's building blocks: a titled section that settings links
// can highlight, and the pages of a window without an account to show.
import { useId, type ReactNode } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { Button } from '../../../ui/kit/Button';
import { EmptyState, SectionHeader } from '../../../ui/kit/structure';
import { useSettingsTarget } from '../settings-target';

export type AccountSectionProps = {
  readonly titleKey: string;
  readonly id?: string;
  readonly intro?: ReactNode;
  readonly children?: ReactNode;
};

export function AccountSection({ titleKey, id, intro, children }: AccountSectionProps) {
  const { tt } = useI18n();
  const target = useSettingsTarget();
  const headId = useId();
  const marked = id !== undefined && target === id;
  return (
    <section className={marked ? 'settings-section is-target' : 'settings-section'} data-row={id}
      data-set-target={marked ? '' : undefined} aria-labelledby={headId}>
      <SectionHeader level={3} id={headId} title={tt(titleKey)} />
      {intro ? <p className="set-intro">{intro}</p> : null}
      {children}
    </section>
  );
}

export function SignedOutPage() {
  const app = useApp();
  const { t, tt } = useI18n();
  return (
    <EmptyState icon="acct.account" title={t('acct.x.outTitle')} body={t('acct.x.outBody')} actions={(
      <>
        <Button variant="primary" icon="acct.signIn" label={tt('acct.signIn')} act="signIn"
          onClick={() => app.ui.patch({ overlay: { type: 'signIn', src: 'online' } })} />
        <Button label={tt('auth.createAccount')} act="signUp"
          onClick={() => app.ui.patch({ overlay: { type: 'signIn', src: 'online', step: 'signUp' } })} />
      </>
    )} />
  );
}

export function OpenServerPage() {
  const { t } = useI18n();
  return <EmptyState icon="data.server" title={t('acct.x.openTitle')} body={t('acct.x.openBody')} />;
}
