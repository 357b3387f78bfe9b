// The name of the account's home as dialogs say it: the online service, or
// the open server by its label (its address when it has none).
import type { AppContainer } from '../app/app';
import type { I18n } from '../i18n/i18n';
import { sourceDisplayLabel } from '../sources/source-registry';

type Translate = I18n['tt'];

export function accountSourceName(app: Pick<AppContainer, 'source'>, sourceKind: string, tt: Translate): string {
  if (sourceKind !== 'server') return tt('source.online');
  return tt('source.server', { name: sourceDisplayLabel(app.source.label ?? '', app.source.url ?? null) });
}
