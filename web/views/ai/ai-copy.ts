// The texts a provider may read in this window: its language and the catalogue.
import { messages } from '../../../assets/catalogue/messages';
import { aiCopyOf as copyOf } from '../../ai/ai-copy';
import type { AiCopy } from '../../ai/ai-types';
import type { I18n } from '../../i18n/i18n';
import type { Params } from '../../i18n/types';

export function aiCopyOf(i18n: Pick<I18n, 'tt'>): AiCopy {
  return copyOf((key, params) => i18n.tt(key, params as Params | undefined), messages);
}
