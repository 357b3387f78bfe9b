// Save a task as a template: a name prefilled with the task's title, and two
// lines saying what the template keeps and what it leaves out.
import { useEffect, useRef, useState } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { timerService } from '../../app/timer/timer-service';
import { templateSavePreview, type TemplateSaveFacts, type TemplateSavePreview } from '../../commands/template-pages';
import type { Dependency } from '../../core/records/records';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { TextField } from '../../ui/kit/TextField';
import { useUiState } from '../../ui/shell/app-hooks';
import { repeatLabel } from '../models/repeat-label';
import { readDeleteCounts } from '../workspace/delete-flow';
import { saveTaskAsTemplate } from './template-actions';
import { HEADER_ACTION_ID } from './template-ids';

type DepRepo = { readonly dependencies: { list(): Promise<Dependency[]> } };

/** Comment, attachment, time and link facts; a failed read leaves them out. */
async function readSaveFacts(app: AppContainer): Promise<TemplateSaveFacts> {
  try {
    const counts = await readDeleteCounts(app);
    const deps = await (app.repos as unknown as DepRepo).dependencies.list(); // every store's repositories read links
    const times = new Map(timerService(app).store.getState().entries.map((e) => [e.taskId, e.seconds] as const));
    return {
      commentCounts: new Map(Object.entries(counts.comments)),
      attachmentCounts: new Map(Object.entries(counts.attachments)),
      timeSeconds: times,
      dependencies: deps,
    };
  } catch (error) {
    console.warn('[templates] the Not included facts could not be read', error);
    return {};
  }
}

function close(app: AppContainer): void {
  if (app.ui.get().overlay?.type === 'saveTemplate') app.ui.patch({ overlay: null });
}

function useSavePreview(app: AppContainer, taskId: string): TemplateSavePreview | null | undefined {
  const [preview, setPreview] = useState<TemplateSavePreview | null | undefined>(undefined);
  useEffect(() => {
    let live = true;
    void app.data.load().then(async () => {
      const first = templateSavePreview(app, taskId);
      if (live) setPreview(first);
      if (first === null) return;
      const facts = await readSaveFacts(app);
      if (live) setPreview(templateSavePreview(app, taskId, facts));
    });
    return () => {
      live = false;
    };
  }, [app, taskId]);
  return preview;
}

export function SaveTemplateDialog({ app, taskId }: { readonly app: AppContainer; readonly taskId: string }) {
  const i18n = useI18n();
  const { tt, t, listAnd } = i18n;
  const ui = useUiState(app);
  const failed = (ui.overlay as { error?: unknown } | null)?.error === true;
  const preview = useSavePreview(app, taskId);
  const [name, setName] = useState<string | null>(null);
  const [empty, setEmpty] = useState(false);
  const saving = useRef(false);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    if (preview === null) close(app);
  }, [app, preview]);
  // The prefilled name is selected, so typing replaces it.
  const shown = Boolean(preview);
  useEffect(() => {
    if (shown) requestAnimationFrame(() => document.querySelector<HTMLInputElement>('[data-field="tplName"]')?.select());
  }, [shown]);
  if (!preview) return null;
  const value = name ?? (failed ? '' : preview.title);
  const save = async () => {
    if (saving.current) return;
    if (value.trim() === '') return setEmpty(true);
    saving.current = true;
    setBusy(true);
    const ok = await saveTaskAsTemplate(app, taskId, value);
    saving.current = false;
    setBusy(false);
    if (ok) close(app);
    else {
      setName(null);
      app.ui.patch({ overlay: { type: 'saveTemplate', arg: taskId, error: true } });
    }
  };
  const field = (key: string) => (key === 'repeat' && preview.repeat ? tt('tplSave.f.repeat', { rule: repeatLabel(i18n, preview.repeat) }) : tt(`tplSave.f.${key}`));
  return (
    <Dialog title={<>{tt('tplSave.title', { title: preview.title })}</>} size="sm" busy={busy} focusAfter={`#${HEADER_ACTION_ID}`} onSubmit={() => void save()} onClose={() => close(app)}
      footer={<FormActions secondary={<Button label={tt('common.cancel')} disabled={busy} onClick={() => close(app)} />}
        primary={<Button label={tt('common.save')} variant="primary" busy={busy} act="tplSave" onClick={() => void save()} />} />}>
      <FormField label={tt('tplSave.name')} error={empty ? tt('tplSave.nameError') : undefined}>
        <TextField value={value} error={empty} inputAttrs={{ 'data-autofocus': '', 'data-field': 'tplName' }}
          onValueChange={(v) => {
            setName(v);
            setEmpty(false);
          }} />
      </FormField>
      <p className="t-caption">{t('tplSave.includedFields', { fields: listAnd(preview.included.map(field)) })}</p>
      {preview.notIncluded.length > 0
        ? <p className="t-caption t-secondary">{t('tplSave.notIncluded', { fields: listAnd(preview.notIncluded.map(field)) })}</p>
        : null}
    </Dialog>
  );
}
