// The new-list and set-PIN dialogs.
import { useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { ColourPicker } from '../../ui/kit/ColourPicker';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { PasswordField } from '../../ui/kit/PasswordField';
import { Select } from '../../ui/kit/Select';
import { TextField } from '../../ui/kit/TextField';
import type { NewListModel, SetPinModel } from './workspace-dialog-model';
import { pinCheck } from './pin-check';
import type { WorkspaceDialogOverlay } from './dialog-overlay';
import { closeOverlayOf, patchOverlay, openList, prepareWorkspace, type WorkspaceApp } from './workspace-app';

type NewListProps = { readonly app: WorkspaceApp; readonly model: NewListModel; readonly overlay: WorkspaceDialogOverlay };

export function NewListDialog({ app, model, overlay }: NewListProps) {
  const { tt } = useI18n();
  const [name, setName] = useState(model.name);
  const [slot, setSlot] = useState<string>(model.slot);
  const [projectId, setProjectId] = useState<string>(model.scopeProjectId ?? '');
  const [empty, setEmpty] = useState(false);
  const projects = app.readModel.get().projects.filter((p) => !p.hidden);
  const create = async () => {
    if (overlay.busy) return;
    if (name.trim() === '') return setEmpty(true);
    patchOverlay(app, 'newList', { busy: true, error: null });
    await prepareWorkspace(app);
    const outcome = await app.commands.run('list.create', { name: name.trim(), slot, projectId: projectId || null }).catch(() => null);
    if (!outcome?.ok) return patchOverlay(app, 'newList', { busy: false, error: 'save.failed' });
    const listId = outcome.result.consequences?.listId;
    await app.readModel.settled();
    if (overlay.returnTo === 'quickCapture') app.ui.patch({ overlay: { type: 'quickCapture', listId } });
    else closeOverlayOf(app, 'newList');
    if (typeof listId === 'string' && overlay.returnTo !== 'quickCapture') {
      openList(app, listId);
      app.ui.patch({ navFocus: listId });
    }
  };
  return (
    <Dialog title="ws.newList" size="sm" busy={overlay.busy === true} onSubmit={() => void create()} onClose={() => closeOverlayOf(app, 'newList')}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={overlay.busy === true} onClick={() => closeOverlayOf(app, 'newList')} />}
        primary={<Button label={tt('common.create')} variant="primary" busy={overlay.busy === true} onClick={() => void create()} />} />}>
      {overlay.error ? <div className="dialog__error"><InlineMessage tone="error">{tt('save.failed')}</InlineMessage></div> : null}
      <FormField label={tt('src.add.name')} error={empty ? tt('newList.required') : undefined}>
        <TextField value={name} placeholder={tt('newList.ph')} error={empty} inputAttrs={{ 'data-autofocus': '' }}
          onValueChange={(v) => (setName(v), setEmpty(false))} />
      </FormField>
      <FormField label={tt('ws.colour')}>
        <ColourPicker value={slot} onValueChange={(v) => v !== null && setSlot(v)} />
      </FormField>
      <FormField label={tt('ws.projects')} hint={tt('newList.projectHint')}>
        <Select value={projectId === '' ? tt('ws.noProject') : projects.find((p) => p.project.id === projectId)?.project.name} selected={projectId}
          options={[{ value: '', label: tt('ws.noProject') }, ...projects.map((p) => ({ value: p.project.id, label: p.project.name }))]}
          onValueChange={setProjectId} />
      </FormField>
    </Dialog>
  );
}

/** The session as setting a first PIN uses it; a session without these cannot set one yet. */
export type PinSetter = {
  setPin?(pin: string): Promise<string>;
  verifyPin?(pin: string): Promise<{ readonly outcome: string; readonly proof?: object }>;
  lockNow?(): Promise<void>;
};

type SetPinProps = { readonly app: WorkspaceApp; readonly model: SetPinModel; readonly overlay: WorkspaceDialogOverlay };

async function setPinAndLock(app: WorkspaceApp, id: string, pin: string): Promise<boolean> {
  const session = app.session as PinSetter; // a window built without the lock has none of these
  if (!session.setPin || !session.verifyPin) return false;
  if ((await session.setPin(pin)) !== 'set') return false;
  const checked = await session.verifyPin(pin);
  if (checked.outcome !== 'correct' || !checked.proof) return false;
  await prepareWorkspace(app);
  const outcome = await app.commands.run('workspace.lock', { id, proof: checked.proof });
  if (!outcome.ok) return false;
  await session.lockNow?.();
  return true;
}

export function SetPinDialog({ app, model, overlay }: SetPinProps) {
  const { t, tt } = useI18n();
  const pin = useRef<HTMLInputElement>(null);
  const confirm = useRef<HTMLInputElement>(null);
  const [problem, setProblem] = useState(model.error);
  const [failed, setFailed] = useState(false);
  const rule = tt('lock.pinRule', { pinMin: K.pinMin, pinMax: K.pinMax });
  const submit = async () => {
    if (overlay.busy) return;
    const check = pinCheck(pin.current?.value ?? '', confirm.current?.value ?? '');
    setProblem(check);
    if (check !== null) return;
    patchOverlay(app, 'setPinFirst', { busy: true });
    const ok = await setPinAndLock(app, model.subjectId, pin.current?.value ?? '').catch(() => false);
    if (!ok) {
      setFailed(true);
      return patchOverlay(app, 'setPinFirst', { busy: false });
    }
    closeOverlayOf(app, 'setPinFirst');
    const key = app.readModel.get().lists.some((l) => l.list.id === model.subjectId) ? 'toast.listLocked' : 'toast.projectLocked';
    // The same toast as a lock made with a PIN already set.
    app.feedback.toast({ key, params: { name: model.subjectName }, tone: 'info', icon: 'sec.lock' });
  };
  const clear = () => {
    setProblem(null);
    setFailed(false);
  };
  return (
    <Dialog title="lock.needPinTitle" desc={t('lock.needPinDesc', { name: model.subjectName })} icon="sec.lock" size="sm" busy={overlay.busy === true}
      onSubmit={() => void submit()} onClose={() => closeOverlayOf(app, 'setPinFirst')}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={overlay.busy === true} onClick={() => closeOverlayOf(app, 'setPinFirst')} />}
        primary={<Button label={tt('lock.setAndLock')} variant="primary" busy={overlay.busy === true} onClick={() => void submit()} />} />}>
      {failed ? <div className="dialog__error"><InlineMessage tone="error">{tt('admin.err.generic')}</InlineMessage></div> : null}
      <FormField label={tt('lock.newPin')} error={problem === 'rule' ? rule : undefined} hint={problem === 'rule' ? undefined : rule}>
        <PasswordField inputRef={pin} inputmode="numeric" autocomplete="new-password" error={problem === 'rule'} noReveal
          inputAttrs={{ 'data-autofocus': '' }} onValueChange={clear} />
      </FormField>
      <FormField label={tt('lock.confirmPin')} error={problem === 'mismatch' ? tt('lock.pinMismatch') : undefined}>
        <PasswordField inputRef={confirm} inputmode="numeric" autocomplete="new-password" error={problem === 'mismatch'} noReveal onValueChange={clear} />
      </FormField>
      <InlineMessage tone="neutral">{tt('lock.caveat')}</InlineMessage>
    </Dialog>
  );
}
