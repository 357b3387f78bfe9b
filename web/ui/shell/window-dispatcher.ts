// The window's keyboard dispatcher, handed down to the views that bind row
// shortcuts on it; null where no shell owns one (tests, secondary windows).
import { createContext, useContext } from 'react';
import type { Dispatcher } from '../../commands/keyboard/dispatcher';

export const WindowDispatcherContext = createContext<Dispatcher | null>(null);

export const useWindowDispatcher = (): Dispatcher | null => useContext(WindowDispatcherContext);
