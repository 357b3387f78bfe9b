// The notes: typed text goes through the save model; text over the limit
// stays on screen and in the task's notes draft, unwritten, until shortened.
// Text typed over notes that another editor has since saved is never written
// over them unasked: it stays here as a failed save until the user retries.
import { useEffect, useId, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import { isTextAcceptable, textLimits } from '../../core/text-limits';
import { AutosizeTextArea } from '../../ui/kit/AutosizeTextArea';
import type { TaskDetails } from '../../views/models/task-details';
import { keptOr, useFieldSave } from './field-save';
import { LimitNote } from './LimitNote';
import { limitView } from './limit-view';

const MAX = textLimits.taskNotes;
const NOTES = ['notes'];

export function NotesCard({ task }: { readonly task: TaskDetails }) {
  const app = useApp();
  const save = useFieldSave(NOTES);
  const i18n = useI18n();
  const headingId = useId();
  // Only text the model may not take (over the limit) is held here: text it took shows as its kept
  // value until saved, and then the stored notes show, so another editor's later save shows too.
  const [overLimit, setOverLimit] = useState<string | null>(null);
  const stored = task.notes;
  const shown = overLimit ?? keptOr<string>(save, 'notes', stored);
  // The stored notes the unsaved text may replace: those it was typed over and what this card sent since.
  const [ours] = useState(() => ({ current: new Set([task.notes]) }));
  useEffect(() => {
    const model = save.model;
    model.guard('notes', (value, retried) => {
      const live = app.readModel.get().access.rows.get(task.id)?.task.notes ?? '';
      // A retry is the user's choice to write over what the other editor saved.
      if (value !== live && !ours.current.has(live) && !retried) return false;
      ours.current.add(live);
      ours.current.add(value as string);
      return true;
    });
    return () => model.guard('notes', null);
  }, [app, save.model, task.id]);
  const typeNotes = (text: string) => {
    if (!('notes' in save.model.getSnapshot().kept)) ours.current = new Set([stored]);
    const drafts = switchDraftsOf(app);
    if (isTextAcceptable(text, stored, MAX)) {
      setOverLimit(null);
      drafts.set('notes', task.id, '');
      save.model.type('notes', text);
    } else {
      setOverLimit(text);
      drafts.set('notes', task.id, text);
    }
  };
  // A draft left by a switch of data source comes back on open, and is saved when it may be.
  useEffect(() => {
    const draft = switchDraftsOf(app).get('notes', task.id);
    if (draft !== null) typeNotes(draft);
    // Once per task (the card is keyed by it): the draft is read when the card opens.
  }, [app, task.id]);
  const view = limitView('notes-limit', shown, stored, MAX);
  return (
    <section className="editor-card notes-card" aria-labelledby={headingId}>
      <h3 id={headingId} className="t-label">{i18n.t('task.description')}</h3>
      <AutosizeTextArea rows={4} value={shown} placeholder={i18n.tt('task.descPh')} labelledBy={headingId} readonly={task.readonly}
        error={!view.savable} describedBy={view.describedBy} onValueChange={typeNotes} onCommit={() => void save.model.blur('notes')} />
      {task.readonly ? null : (
        <LimitNote id="notes-limit" length={shown.length} max={MAX} view={view} overKey="task.notesTooLong" legacyKey="task.notesOverLimit" />
      )}
    </section>
  );
}
