// Entry of the gallery page: the look comes from the query string
// (theme, mode, accent, lang) so one page serves every screenshot;
// "kit=layers" shows the menus, dialogs and pickers alone.
import { createRoot } from 'react-dom/client';
import { messages } from '../../assets/catalogue/messages';
import { I18nProvider } from '../app/AppRoot';
import { applyRootAttrs } from '../app/boot/root-attrs';
import { createI18n } from '../i18n/i18n';
import { TokenGallery } from './gallery';
import { KitGallery } from './gallery-kit';
import { LayerGallery } from './gallery-layers';

const query = new URLSearchParams(location.search);
const theme = query.get('theme') ?? 'simple';
const accent = query.get('accent');
const lang = query.get('lang') === 'ar' ? 'ar' : 'en';

applyRootAttrs(
  {
    theme,
    mode: query.get('mode') ?? 'light',
    accentByTheme: accent ? { [theme]: accent } : {},
    density: query.get('density') ?? 'comfortable',
    reduceMotion: true,
    reduceTransparency: false,
    language: query.get('lang'),
  },
  { channel: 'desktop-secondary', safeMode: false, os: {}, viewportWidth: window.innerWidth, title: null },
);

function layers() {
  // A fixed day, so the calendars of every screenshot look the same.
  const i18n = createI18n({ lang, clock: { now: () => new Date(2026, 2, 10, 9, 0) }, messages });
  return <I18nProvider i18n={i18n}><LayerGallery /></I18nProvider>;
}

const mount = document.getElementById('root');
// The kit comes first: its widgets are what the screenshots are for.
if (mount) createRoot(mount).render(query.get('kit') === 'layers' ? layers() : <><KitGallery lang={lang} /><TokenGallery /></>);
