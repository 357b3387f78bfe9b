// The theme catalogue the code reads: ids, names, accents, fonts and swatches.
import type { Mode, Palette, ThemePalettes } from './palette';
import { actionPalettes } from './palettes/action';
import { brutalPalettes } from './palettes/brutal';
import { clayPalettes } from './palettes/clay';
import { cleanPalettes } from './palettes/clean';
import { contrastPalettes } from './palettes/contrast';
import { desertPalettes } from './palettes/desert';
import { forestPalettes } from './palettes/forest';
import { glassPalettes } from './palettes/glass';
import { ironPalettes } from './palettes/iron';
import { nightPalettes } from './palettes/night';
import { simplePalettes } from './palettes/simple';

type Pair = readonly [en: string, ar: string];
export type Swatches = readonly [bg: string, surface: string, accent: string, text: string, prioDo: string, slotGreen: string];

export type ThemeSpec = {
  readonly id: string;
  readonly name: Pair;
  readonly blurb: Pair;
  readonly darkOnly: boolean;
  readonly default: boolean;
  readonly modeNames: null | { readonly light: Pair; readonly dark: Pair };
  readonly accents: readonly string[];
  readonly font: string;
  readonly swatches: { readonly light: Swatches; readonly dark: Swatches };
};

const plex = 'IBM Plex Sans + IBM Plex Sans Arabic';

type Entry = Omit<ThemeSpec, 'swatches' | 'default' | 'darkOnly' | 'modeNames' | 'accents'> &
  Partial<Pick<ThemeSpec, 'darkOnly' | 'modeNames' | 'accents'>> & { readonly palettes: ThemePalettes };

const entries: readonly Entry[] = [
  {
    id: 'simple',
    name: ['Simple', 'بسيط'],
    blurb: [
      'Neutral, calm and flat. The reference every theme is measured against.',
      'محايد وهادئ ومسطّح. المرجع الذي تُقاس عليه بقية السمات.',
    ],
    accents: ['indigo', 'blue', 'violet', 'teal', 'graphite'],
    font: plex,
    palettes: simplePalettes,
  },
  {
    id: 'clean',
    name: ['Clean', 'نقي'],
    blurb: [
      'Airy and bright: generous white, hairline borders, crisp type, very subtle depth.',
      'واسع ومشرق: بياض سخي وحدود رفيعة وخط واضح وعمق خفيف جدًا.',
    ],
    accents: ['azure', 'indigo', 'teal', 'violet', 'graphite'],
    font: plex,
    palettes: cleanPalettes,
  },
  {
    id: 'brutal',
    name: ['Brutal', 'حادّ'],
    blurb: [
      'Neo-brutalist: high contrast, thick dark borders, hard offset shadows, flat saturated fills.',
      'نيو-بروتالي: تباين عالٍ وحدود داكنة سميكة وظلال حادة مزاحة وألوان مسطحة مشبعة.',
    ],
    font: 'Rubik (Latin + Arabic)',
    palettes: brutalPalettes,
  },
  {
    id: 'glass',
    name: ['Glass', 'زجاجي'],
    blurb: [
      'Frosted translucent surfaces over a soft colourful backdrop, with light edges. Solid fallback.',
      'أسطح شفافة مصنفرة فوق خلفية ملونة ناعمة بحواف مضيئة. مع بديل مصمت.',
    ],
    font: plex,
    palettes: glassPalettes,
  },
  {
    id: 'clay',
    name: ['Clay', 'صلصال'],
    blurb: [
      'Soft pastel volumes, large radii and layered inner and outer shadows. Tactile.',
      'كتل باستيل ناعمة وزوايا كبيرة وظلال داخلية وخارجية متراكبة. ملموس.',
    ],
    font: 'Readex Pro (Latin + Arabic)',
    palettes: clayPalettes,
  },
  {
    id: 'iron',
    name: ['Iron', 'حديد'],
    blurb: [
      'Industrial steel and gunmetal, brushed surfaces, subtle bevels, strong structure, amber signal.',
      'صناعي بألوان الفولاذ والمعدن، أسطح مصقولة وحواف بارزة خفيفة وبنية قوية وإشارة كهرمانية.',
    ],
    font: 'IBM Plex Mono + IBM Plex Sans Arabic',
    palettes: ironPalettes,
  },
  {
    id: 'desert',
    name: ['Desert', 'صحراء'],
    blurb: [
      'Warm sand, terracotta and ochre with gentle grain. Dark variant: dune night.',
      'رمال دافئة وطين محروق ومغرة مع حبيبات خفيفة. النسخة الداكنة: ليل الكثبان.',
    ],
    modeNames: { light: ['Dune day', 'نهار الكثبان'], dark: ['Dune night', 'ليل الكثبان'] },
    font: 'Markazi Text (Latin + Arabic, display only)',
    palettes: desertPalettes,
  },
  {
    id: 'forest',
    name: ['Forest', 'غابة'],
    blurb: [
      'Deep greens, moss and bark tones. Light variant: morning; dark variant: canopy.',
      'أخضر عميق وألوان الطحالب ولحاء الشجر. الفاتح: صباح، والداكن: ظلّة الأشجار.',
    ],
    modeNames: { light: ['Morning', 'صباح'], dark: ['Canopy', 'ظلّة'] },
    font: plex,
    palettes: forestPalettes,
  },
  {
    id: 'night',
    name: ['Night', 'ليل'],
    blurb: [
      'Dark-first and low-glare: deep ink and navy with muted luminous accents. Dark only.',
      'داكن أولًا ومريح للعين: حبر عميق وكحلي مع لمسات مضيئة هادئة. داكن فقط.',
    ],
    darkOnly: true,
    accents: ['lagoon', 'lavender', 'orchid', 'graphite'],
    font: plex,
    palettes: nightPalettes,
  },
  {
    id: 'action',
    name: ['Action', 'حركة'],
    blurb: [
      'Energetic and high-saturation: a bold accent, punchy motion and strong calls to action.',
      'حيوي وعالي التشبع: لون مميز جريء وحركة سريعة ودعوات واضحة للفعل.',
    ],
    font: 'Rubik (Latin + Arabic)',
    palettes: actionPalettes,
  },
  {
    id: 'contrast',
    name: ['High contrast', 'تباين عالٍ'],
    blurb: [
      'Accessibility theme: maximum contrast (7:1 text), strong borders everywhere, no translucency.',
      'سمة للوصول: أعلى تباين (7:1 للنص) وحدود قوية في كل مكان وبلا شفافية.',
    ],
    font: plex,
    palettes: contrastPalettes,
  },
];

export const defaultThemeId = 'simple';

/** The palette a theme paints in a mode; a dark-only theme has one for both. */
export function paletteOf(palettes: ThemePalettes, mode: Mode): Palette {
  return (mode === 'light' && palettes.light) || palettes.dark;
}

function swatchesOf(p: Palette): Swatches {
  return [p['--bg'], p['--surface-1'], p['--accent'], p['--text-primary'], p['--prio-do'], p['--slot-green']];
}

/** Each theme's palettes, by id; the stylesheet generator and the tests read them. */
export const themePalettes: Readonly<Record<string, ThemePalettes>> = Object.freeze(
  Object.fromEntries(entries.map((e) => [e.id, e.palettes])),
);

export const themes: readonly ThemeSpec[] = Object.freeze(
  entries.map(({ palettes, ...e }) =>
    Object.freeze({
      id: e.id,
      name: e.name,
      blurb: e.blurb,
      darkOnly: e.darkOnly ?? false,
      default: e.id === defaultThemeId,
      modeNames: e.modeNames ?? null,
      accents: e.accents ?? [],
      font: e.font,
      // Swatches are the palette's own values, so a preview never drifts from the theme.
      swatches: { light: swatchesOf(paletteOf(palettes, 'light')), dark: swatchesOf(palettes.dark) },
    }),
  ),
);

export const themeIds: readonly string[] = themes.map((t) => t.id);
export const themeById: ReadonlyMap<string, ThemeSpec> = new Map(themes.map((t) => [t.id, t]));
