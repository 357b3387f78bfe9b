// The editor's save model as the details fields reach it: typed and picked
// values go through it, and a kept value shows in place of the stored one.
import { createContext, useContext } from 'react';

export type FieldSaveModel = {
  readonly type: (field: string, value: unknown) => void;
  readonly choose: (field: string, value: unknown) => unknown;
  readonly blur: (field: string) => unknown;
};

export type FieldSave = {
  readonly model: FieldSaveModel;
  readonly snapshot: { readonly kept: Readonly<Record<string, unknown>> };
};

export const FieldSaveContext = createContext<FieldSave | null>(null);

export function useFieldSave(): FieldSave {
  const save = useContext(FieldSaveContext);
  if (!save) throw new Error('useFieldSave: no editor save model above this field');
  return save;
}

/** The value a field shows: the kept one while it is unsaved, else the stored one. */
export function keptOr<T>(save: FieldSave, field: string, stored: T): T {
  return field in save.snapshot.kept ? (save.snapshot.kept[field] as T) : stored;
}
