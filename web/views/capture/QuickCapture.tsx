// Quick capture: one line of text into a task in a chosen list, as the main
// window's "quickCapture" overlay or as the whole capture window.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { Popover } from '../../ui/kit/Popover';
import { QuickAddField, QuickAddHelpPanel } from '../../ui/kit/QuickAddField';
import { EmptyState } from '../../ui/kit/structure';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { readCapturePreset, type CapturePreset } from '../models/capture-preset';
import { pickQuickAddList, quickAddTargets, readCaptureLastList, writeCaptureLastList } from '../models/workspace-lookups';
import { captureOverlayOf, useCaptureForm, type CaptureLayer } from './capture-form';
import { PlanWithAiButton } from '../ai/PlanWithAiButton';
import { openAiPlan } from '../ai/plan-session';
import type { CaptureHost } from './capture-host';
import { QuickCaptureListPicker } from './QuickCaptureListPicker';

export function QuickCapture({ host }: { readonly host?: CaptureHost }) {
  const app = useApp();
  const ui = useUiState(app);
  const overlay = captureOverlayOf(ui.overlay);
  if (host === undefined && overlay === null) return null;
  return <CaptureForm host={host} preset={readCapturePreset(overlay?.preset)} layer={overlay?.sub ?? null} />;
}

type FormProps = { readonly host: CaptureHost | undefined; readonly preset: CapturePreset; readonly layer: CaptureLayer | null };

function CaptureForm({ host, preset, layer }: FormProps) {
  const app = useApp();
  const { tt } = useI18n();
  const rm = useReadModelState(app);
  useEffect(() => {
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);
  const targets = useMemo(() => quickAddTargets({ model: rm.model }), [rm.model]);
  const [chosen, setChosen] = useState<string | null>(null);
  const remembered = readCaptureLastList(app.platform.storage, app.source.id);
  const target = pickQuickAddList(targets, remembered, chosen ?? preset.list ?? null);
  const targetName = targets.lists.find((l) => l.id === target)?.name ?? '';
  const form = useCaptureForm({ host, preset, layer, target, targetName, targets });
  const fieldBox = useRef<HTMLDivElement>(null);
  const ready = rm.loaded && targets.hasEditable;
  useEffect(() => {
    if (!ready) return;
    const field = fieldBox.current?.querySelector<HTMLInputElement>('.quick-add__input');
    field?.focus();
    field?.setSelectionRange(field.value.length, field.value.length);
  }, [ready]);
  let content: ReactNode = null;
  if (rm.loaded && !targets.hasEditable) {
    content = <EmptyState variant="inline" title={tt('qa.noLists')} actions={<Button variant="primary" label={tt('onb.next.list')} act="createList"
      onClick={() => (host ? host.createList() : app.ui.patch({ overlay: { type: 'newList', returnTo: 'quickCapture' } }))} />} />;
  } else if (ready) {
    content = (
      <div ref={fieldBox} className="qc-form">
        <QuickAddField fieldKey="qa" text={form.draft.text} parse={form.preview} previewBusy={form.busy} error={form.error}
          targetLabel={targetName} listMenuOpen={layer === 'lists'} onTextChange={form.change} onSubmit={() => void form.submit()}
          onKeep={(_t, i) => form.keep(i)} onKeepAll={form.keepAll} onListMenu={() => form.openLayer('lists')} onHelp={() => form.openLayer('help')} />
        <PlanWithAiButton app={app} variant="link" reasonId="qc-plan-why" draft={() => form.draft.text}
          onOpen={(goal) => (host ? host.planWithAi(goal) : openAiPlan(app, goal))} />
      </div>
    );
  }
  const layers = (
    <>
      {layer === 'lists' && ready ? (
        <QuickCaptureListPicker lists={targets.lists} current={target} onClose={form.closeLayer} onSelect={(id) => {
          setChosen(id);
          writeCaptureLastList(app.platform.storage, app.source.id, id);
          form.closeLayer();
        }} />
      ) : null}
      {layer === 'help' ? (
        <Popover anchor="anchor-qahelp" align="end" variant="bare" kind="popover" onClose={form.closeLayer}><QuickAddHelpPanel /></Popover>
      ) : null}
    </>
  );
  if (host) return <>{host.frame(content)}{layers}</>;
  return (
    <>
      <Dialog top width="capture" title="top.addTask" titleId="qc-title" onClose={form.dialogClose}>{content}</Dialog>
      {layers}
    </>
  );
}
