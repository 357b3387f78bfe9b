// The texts a provider may use: messages in the window's language, and a
// message's texts in every language for keyword lists.
import type { Entry } from '../../assets/catalogue/entry';
import type { AiCopy } from './ai-types';

type Tt = (key: string, params?: Record<string, unknown>) => string;

export function aiCopyOf(tt: Tt, catalogue: Readonly<Record<string, Entry>>): AiCopy {
  return {
    tt: (key, params) => tt(key, params),
    all: (key) => {
      const entry: readonly unknown[] = catalogue[key] ?? [];
      return entry.filter((text): text is string => typeof text === 'string');
    },
  };
}
