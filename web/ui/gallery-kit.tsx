// The kit's part of the gallery: every widget in its states, under the
// window's language, with the window's tooltip host.
import { messages } from '../../assets/catalogue/messages';
import { I18nProvider } from '../app/AppRoot';
import { createI18n } from '../i18n/i18n';
import { ControlsGallery } from './gallery-controls';
import { DisplayGallery } from './gallery-display';
import { BottomDock, FieldsGallery } from './gallery-fields';
import { TooltipHost } from './interaction/TooltipHost';

export function KitGallery({ lang }: { readonly lang: 'en' | 'ar' }) {
  const i18n = createI18n({ lang, clock: { now: () => new Date() }, messages });
  return (
    <I18nProvider i18n={i18n}>
      <div className="gal" data-gallery="kit">
        <ControlsGallery />
        <FieldsGallery />
        <DisplayGallery />
      </div>
      <BottomDock />
      <TooltipHost />
    </I18nProvider>
  );
}
