// The texts providers may read: messages in the window's language, and a
// message in every language for keyword lists.
import { messages } from '../../../assets/catalogue/messages';
import type { I18n } from '../../i18n/i18n';
import type { Params } from '../../i18n/types';
import type { AiCopy } from '../../ai/ai-types';

export function aiCopyOf(i18n: Pick<I18n, 'tt'>): AiCopy {
  return {
    tt: (key, params) => i18n.tt(key, params as Params | undefined),
    all: (key) => {
      const entry = Object.hasOwn(messages, key) ? messages[key] : undefined;
      return entry ? entry.filter((text): text is string => typeof text === 'string') : [];
    },
  };
}
