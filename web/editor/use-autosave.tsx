// One autosave model for the life of an editor panel, and the context through
// which the panel's sections reach it.
import { createContext, useContext, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { createAutosave, type Autosave, type AutosaveClock, type AutosaveSnapshot } from './autosave';
import type { FlushRegistration, SaveHooks } from './flush-hooks';

export type EditorSave = {
  readonly clock: AutosaveClock;
  readonly write: (field: string, value: unknown) => Promise<boolean>;
  readonly offline: () => boolean;
  readonly flushOn: (hooks: SaveHooks) => FlushRegistration;
};

export type EditorSaveValue = { readonly model: Autosave; readonly snapshot: AutosaveSnapshot };

const EditorSaveContext = createContext<EditorSaveValue | null>(null);
export const EditorSaveProvider = EditorSaveContext.Provider;

/** The {model, snapshot} of the enclosing editor panel. */
export function useEditorSave(): EditorSaveValue {
  const value = useContext(EditorSaveContext);
  if (value === null) throw new Error('useEditorSave: no TaskEditorPanel above this field');
  return value;
}

export function useAutosave(save: EditorSave): EditorSaveValue {
  const latest = useRef(save);
  latest.current = save;
  const [model] = useState(() => createAutosave({
    clock: save.clock,
    write: (field, value) => latest.current.write(field, value),
    offline: () => latest.current.offline(),
  }));
  const snapshot = useSyncExternalStore(model.subscribe, model.getSnapshot);
  useEffect(() => {
    const registration = latest.current.flushOn({ flush: model.flush, retry: model.retry, unsaved: model.unsaved });
    return () => {
      registration.release();
      void registration.last(() => model.close()).finally(() => model.dispose());
    };
  }, [model]);
  return { model, snapshot };
}
