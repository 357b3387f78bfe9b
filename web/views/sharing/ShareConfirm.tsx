// The confirmations of stopping a share, leaving it and removing a person,
// each listing what is lost and what is kept.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { leaveShare, removePerson, stopSharing } from '../../sharing/share-actions';
import type { ShareState } from '../../sharing/share-state';
import { sharingPageStoreOf } from '../../sharing/sharing-store';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';
import type { Consequence } from '../../ui/kit/FormActions';
import { formKey, ownerOf, removalOf, stopReach, type ConfirmArg } from './share-dialog-model';

export const stopButtonId = 'share-stop';
export const leaveButtonId = 'share-leave';

type Props = {
  readonly state: ShareState;
  readonly confirm: ConfirmArg;
  readonly child: boolean;
  /** The action worked; `left` when the user left the share. */
  readonly onDone: (left: boolean) => void;
  readonly onCancel: () => void;
};

type Shape = {
  readonly icon: string;
  readonly title: string;
  readonly titleParams: Readonly<Record<string, unknown>>;
  readonly desc: string;
  readonly descParams?: Readonly<Record<string, unknown>>;
  readonly consequences: readonly Consequence[];
  readonly confirmLabel: string;
  readonly focusAfter: string;
  readonly run: () => Promise<boolean>;
};

function useShape({ state, confirm }: Pick<Props, 'state' | 'confirm'>): Shape | null {
  const app = useApp();
  const { U, ltr, has } = useI18n();
  const name = (text: string) => (text.includes('@') ? ltr(text) : U(text));
  const title = U(state.title);
  if (confirm.kind === 'stop') {
    return {
      icon: 'nav.sharing', title: 'share.x.stopTitle', titleParams: { title }, desc: 'share.x.stopDesc', confirmLabel: 'share.x.stopConfirm',
      consequences: [
        { text: 'share.x.stopLost', params: { n: stopReach(state) } }, { text: 'share.x.stopCodes' },
        { text: `share.x.stopKept.${state.entity}`, kept: true },
      ],
      focusAfter: stopButtonId, run: () => stopSharing(app, state.entityId),
    };
  }
  if (confirm.kind === 'leave') {
    return {
      icon: 'act.leave', title: 'share.x.leaveTitle', titleParams: { title }, desc: 'share.x.leaveDesc', confirmLabel: 'share.x.leaveConfirm',
      consequences: [
        { text: `share.x.leaveLost.${state.entity}` },
        { text: 'share.x.leaveKept', params: { person: name(ownerOf(state)?.name ?? '') }, kept: true },
      ],
      focusAfter: leaveButtonId, run: () => leaveShare(app, state.entityId),
    };
  }
  const removal = removalOf(state, confirm.rest);
  if (!removal) return null;
  const person = removal.kind === 'member' ? removal.member.name : removal.pending.email;
  const gender = removal.kind === 'member' ? removal.member.gender : 'masculine';
  const key = (base: string) => formKey(has, base, null, gender);
  return {
    icon: 'act.remove', title: 'share.x.removeTitle', titleParams: { person: name(person) },
    desc: key('share.x.removeDesc'), descParams: { title },
    consequences: [{ text: key('share.x.removeLost') }, { text: key('share.x.removeKept'), kept: true }],
    confirmLabel: 'share.x.removeAccess', focusAfter: `anc-role-${confirm.rest}`,
    run: () => removePerson(app, state.entityId, removal.kind === 'member' ? { kind: 'member', userId: removal.member.userId } : { kind: 'pending', code: removal.pending.code }),
  };
}

export function ShareConfirm(p: Props) {
  const app = useApp();
  const { t } = useI18n();
  const shape = useShape(p);
  const [busy, setBusy] = useState(false);
  if (!shape) return null;
  const confirm = async () => {
    if (busy) return;
    setBusy(true);
    const ok = await shape.run();
    setBusy(false);
    if (!ok) return; // the action showed its error; the confirmation stays
    const page = sharingPageStoreOf(app);
    if (p.confirm.kind !== 'remove' && page.view() !== null) void page.load();
    p.onDone(p.confirm.kind === 'leave');
  };
  return (
    <ConfirmDialog child={p.child} icon={shape.icon} tone="danger" size="md" busy={busy} focusAfter={shape.focusAfter}
      title={<>{t(shape.title, shape.titleParams)}</>} desc={<>{t(shape.desc, shape.descParams)}</>}
      consequences={shape.consequences} confirmLabel={shape.confirmLabel} confirmAct={`share-${p.confirm.kind}`}
      onConfirm={() => void confirm()} onCancel={p.onCancel} />
  );
}
