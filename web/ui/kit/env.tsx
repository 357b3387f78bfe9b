// What the kit needs to know of its platform: key-cap style and shortcut names.
import { createContext, useContext } from 'react';

export type UiOs = 'win' | 'mac';

export const UiEnvContext = createContext<{ readonly os: UiOs }>({ os: 'win' });
export const useUiEnv = () => useContext(UiEnvContext);

export type KeycapEnv = { readonly os: UiOs; readonly singleKeysOff: boolean; readonly showOnTouch: boolean };
export const KeycapContext = createContext<KeycapEnv>({ os: 'win', singleKeysOff: false, showOnTouch: true });
export const useKeycapEnv = () => useContext(KeycapContext);
