// The ids a settings row gives the controls inside it, for their names.
import { createContext, useContext } from 'react';

export type RowIds = { readonly labelId: string; readonly descId: string | undefined };
export const SettingsRowContext = createContext<RowIds | null>(null);
export const useSettingsRow = () => useContext(SettingsRowContext);
