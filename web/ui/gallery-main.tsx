// Entry of the gallery page: the look comes from the query string
// (theme, mode, accent, lang) so one page serves every screenshot.
import { createRoot } from 'react-dom/client';
import { applyRootAttrs } from '../app/root-attrs';
import { TokenGallery } from './gallery';
import { KitGallery } from './gallery-kit';

const query = new URLSearchParams(location.search);
const theme = query.get('theme') ?? 'simple';
const accent = query.get('accent');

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

const mount = document.getElementById('root');
const lang = query.get('lang') === 'ar' ? 'ar' : 'en';
// The kit comes first: its widgets are what the screenshots are for.
if (mount) createRoot(mount).render(<><KitGallery lang={lang} /><TokenGallery /></>);
