// The about page's update check control and the callout that offers a newer version.
import { icons } from '../../assets/icons/icons';
import { useI18n } from './AppRoot';
import { openExternalLink, runUpdateCheck, whatsNewLink, type ExternalLinkApp, type UpdateCheckApp, type UpdateState } from './updates/update-check';

export type UpdateApp = UpdateCheckApp & ExternalLinkApp;
type Props = { readonly app: UpdateApp; readonly ui: { readonly setUpdate?: UpdateState } };

export function Glyph({ name }: { name: keyof typeof icons }) {
  return <span className="icon icon--sm" aria-hidden="true" dangerouslySetInnerHTML={{ __html: icons[name] }} />;
}

export function UpdateControl({ app, ui }: Props) {
  const { t } = useI18n();
  const check = () => void runUpdateCheck(app);
  switch (ui.setUpdate) {
    case 'checking':
      return (
        <button type="button" className="btn btn--secondary btn--sm btn--busy" aria-busy="true" disabled>
          <span className="spinner" aria-hidden="true" />
          <span>{t('about.check')}</span>
        </button>
      );
    case 'current':
      return <span className="badge badge--success"><span className="badge__text">{t('about.upToDate')}</span></span>;
    case 'failed':
      return (
        <span className="about-update">
          <span className="badge badge--danger"><span className="badge__text">{t('about.updateFailed')}</span></span>
          <button type="button" className="btn btn--secondary btn--sm" onClick={check}><span>{t('common.retry')}</span></button>
        </span>
      );
    default:
      return (
        <button type="button" className="btn btn--secondary btn--sm" onClick={check} disabled={ui.setUpdate === 'available'}>
          <span>{t('about.check')}</span>
        </button>
      );
  }
}

export function UpdateCallout({ app, ui }: Props) {
  const { t, tt, ltr } = useI18n();
  const manifest = app.appLinks.manifest;
  if (ui.setUpdate !== 'available' || !manifest) return null;
  const notes = whatsNewLink(app.appLinks);
  const external = tt('link.external');
  return (
    <div className="callout callout--info" role="status">
      <Glyph name="fb.info" />
      <div>
        <p className="callout__title">{t('about.updateTitle', { v: ltr(manifest.version) })}</p>
        <p>{t('about.updateBody')}</p>
        <div className="callout__actions">
          <button type="button" className="btn btn--primary btn--sm" aria-label={`${tt('about.downloadUpdate')} ${external}`}
            onClick={() => void openExternalLink(app, manifest.url)}>
            <span>{t('about.downloadUpdate')}</span>
            <Glyph name="act.external" />
          </button>
          {notes ? (
            <button type="button" className="btn btn--tertiary btn--sm" aria-label={`${tt('about.whatsNew')} ${external}`}
              onClick={() => void openExternalLink(app, notes)}>
              <span>{t('about.whatsNew')}</span>
              <Glyph name="act.external" />
            </button>
          ) : null}
        </div>
      </div>
    </div>
  );
}
