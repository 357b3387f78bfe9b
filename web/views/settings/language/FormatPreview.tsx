// The live preview of dates, times, numbers and weeks in the current
// language and formats; read out politely when it changes.
import { useApp, useI18n } from '../../../app/AppRoot';
import { formatPreviewLines } from './format-preview';

export function FormatPreview() {
  const app = useApp();
  const i18n = useI18n();
  const lines = formatPreviewLines(i18n, app.platform.clock.now());
  return (
    <div className="settings-group set-preview" aria-live="polite">
      <dl className="set-kv">
        {lines.map((l) => (
          <div key={l.id} className="set-preview__line" data-line={l.id}>
            <dt className="t-secondary">{i18n.tt(l.labelKey)}</dt>
            <dd className="num">{l.value}</dd>
          </div>
        ))}
      </dl>
      <p className="t-caption t-secondary">{i18n.tt('set.preview.calendar')}</p>
    </div>
  );
}
