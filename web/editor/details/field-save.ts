// The editor's save model as the details fields reach it: typed and picked
// values go through it, and a kept value shows in place of the stored one.
import { useEditorSave, type EditorSaveValue } from '../use-autosave';

export type FieldSave = EditorSaveValue;

/** The save model and the snapshot as far as `fields` are concerned: other fields' keys re-render nothing here. */
export const useFieldSave = (fields: readonly string[]): FieldSave => useEditorSave(fields);

/** The value a field shows: the kept one while it is unsaved, else the stored one. */
export function keptOr<T>(save: Pick<FieldSave, 'snapshot'>, field: string, stored: T): T {
  return field in save.snapshot.kept ? (save.snapshot.kept[field] as T) : stored;
}
