// "Invite codes": the active codes, and the form that makes a new one.
import { useApp, useI18n } from '../../app/AppRoot';
import type { ShareState } from '../../sharing/share-state';
import { Button } from '../../ui/kit/Button';
import { EmptyState, SectionHeader } from '../../ui/kit/structure';
import { CodeRow } from './CodeRow';
import { InviteCodeForm } from './InviteCodeForm';
import { patchShareOverlay, type ShareOverlay } from './share-overlay';

export function CodesSection({ state, overlay }: { readonly state: ShareState; readonly overlay: ShareOverlay }) {
  const app = useApp();
  const { tt } = useI18n();
  const open = overlay.create === true;
  return (
    <section className="share-section">
      <SectionHeader level={3} title={tt('share.x.codes')} count={state.codes.length}
        action={open ? null : <Button size="sm" variant="tertiary" icon="act.add" label={tt('share.x.createCode')} act="openCodeForm"
          onClick={() => patchShareOverlay(app, { create: true })} />} />
      {state.codes.length === 0
        ? <EmptyState variant="inline" icon="acct.code" title={tt('share.x.noCodes')} />
        : <ul className="share-people">{state.codes.map((c) => <CodeRow key={c.code} entityId={state.entityId} code={c} />)}</ul>}
      {open ? <InviteCodeForm overlay={overlay} /> : null}
    </section>
  );
}
