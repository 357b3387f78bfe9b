// One autosave model for the life of an editor panel, and the context through
// which the panel's sections reach it. Each reader follows only its own slice
// of the snapshot, so a key typed in one field re-renders that field alone.
import { createContext, useCallback, useContext, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { createAutosave, type Autosave, type AutosaveClock } from './autosave';
import type { AutosaveSnapshot } from './autosave-state';
import type { FlushRegistration, SaveHooks } from './flush-hooks';

export type EditorSave = {
  readonly clock: AutosaveClock;
  readonly write: (field: string, value: unknown) => Promise<boolean>;
  readonly offline: () => boolean;
  readonly flushOn: (hooks: SaveHooks) => FlushRegistration;
};

export type EditorSaveValue = { readonly model: Autosave; readonly snapshot: AutosaveSnapshot };

const EditorSaveContext = createContext<Autosave | null>(null);
/** Takes the panel's model, which stays the same for the panel's life. */
export const EditorSaveProvider = EditorSaveContext.Provider;

const sameList = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((x, i) => x === b[i]);

/** Whether two snapshots agree on the indicator, the failures, the title error, the close and the kept values of `fields`. */
export function sameSlice(a: AutosaveSnapshot, b: AutosaveSnapshot, fields: readonly string[]): boolean {
  if (a.indicator !== b.indicator || a.titleError !== b.titleError || a.closed !== b.closed || !sameList(a.failed, b.failed)) return false;
  return fields.every((f) => Object.hasOwn(a.kept, f) === Object.hasOwn(b.kept, f) && Object.is(a.kept[f], b.kept[f]));
}

/**
 * The model's snapshot, re-rendering only when its slice for `fields` changes;
 * the kept values of other fields in the answer may be stale.
 */
export function useSaveSnapshot(model: Autosave, fields: readonly string[]): AutosaveSnapshot {
  const last = useRef<AutosaveSnapshot | null>(null);
  const key = fields.join('\n');
  const read = useCallback(() => {
    const next = model.getSnapshot();
    const prev = last.current;
    if (prev !== null && (prev === next || sameSlice(prev, next, key === '' ? [] : key.split('\n')))) return prev;
    last.current = next;
    return next;
  }, [model, key]);
  return useSyncExternalStore(model.subscribe, read);
}

/** The model of the enclosing editor panel, and its snapshot as far as `fields` are concerned. */
export function useEditorSave(fields: readonly string[] = []): EditorSaveValue {
  const model = useContext(EditorSaveContext);
  if (model === null) throw new Error('useEditorSave: no TaskEditorPanel above this field');
  return { model, snapshot: useSaveSnapshot(model, fields) };
}

/** The panel's model for its life; its readers subscribe through `useSaveSnapshot`. */
export function useAutosave(save: EditorSave): Autosave {
  const latest = useRef(save);
  latest.current = save;
  const [model] = useState(() => createAutosave({
    clock: save.clock,
    write: (field, value) => latest.current.write(field, value),
    offline: () => latest.current.offline(),
  }));
  useEffect(() => {
    const registration = latest.current.flushOn({ flush: model.flush, retry: model.retry, unsaved: model.unsaved });
    return () => {
      registration.release();
      void registration.last(() => model.close()).finally(() => model.dispose());
    };
  }, [model]);
  return model;
}
