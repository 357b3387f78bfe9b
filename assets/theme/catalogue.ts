// The theme catalogue the code reads: ids, names, accents, fonts and swatches.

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

const plex = 'IBM Plex Sans + Rubik Arabic';

type Entry = Omit<ThemeSpec, 'default' | 'darkOnly' | 'modeNames' | 'accents'> &
  Partial<Pick<ThemeSpec, 'darkOnly' | 'modeNames' | 'accents'>> & Pick<ThemeSpec, 'swatches'>;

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
    swatches: {
      light: ['#f5f7fb', '#ffffff', '#4f4cda', '#17181c', '#ab5e0e', '#0a7c39'],
      dark: ['#0f1015', '#15171c', '#8893fa', '#f0f3fd', '#ed8724', '#62bb78'],
    },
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
    swatches: {
      light: ['#ffffff', '#ffffff', '#1175bf', '#1b1d1f', '#ab5e0e', '#117f3c'],
      dark: ['#131719', '#131719', '#55abf7', '#eff6fc', '#ed8724', '#62bb78'],
    },
  },
  {
    id: 'brutal',
    name: ['Brutal', 'حادّ'],
    blurb: [
      'Neo-brutalist: high contrast, thick dark borders, hard offset shadows, flat saturated fills.',
      'نيو-بروتالي: تباين عالٍ وحدود داكنة سميكة وظلال حادة مزاحة وألوان مسطحة مشبعة.',
    ],
    font: 'Rubik (Latin + Arabic)',
    swatches: {
      light: ['#f7f3eb', '#fffdfa', '#154de9', '#110d06', '#ab5e0e', '#107436'],
      dark: ['#0f0d08', '#181611', '#78a2fa', '#f9f5eb', '#ed8724', '#62bb78'],
    },
  },
  {
    id: 'glass',
    name: ['Glass', 'زجاجي'],
    blurb: [
      'Frosted translucent surfaces over a soft colourful backdrop, with light edges. Solid fallback.',
      'أسطح شفافة مصنفرة فوق خلفية ملونة ناعمة بحواف مضيئة. مع بديل مصمت.',
    ],
    font: plex,
    swatches: {
      light: ['#efeff8', '#fbfbff9e', '#674ad3', '#15151d', '#ab5e0e', '#097133'],
      dark: ['#0c0c16', '#1c1c268c', '#a59cfe', '#f4f4fe', '#ed8724', '#62bb78'],
    },
  },
  {
    id: 'clay',
    name: ['Clay', 'صلصال'],
    blurb: [
      'Soft pastel volumes, large radii and layered inner and outer shadows. Tactile.',
      'كتل باستيل ناعمة وزوايا كبيرة وظلال داخلية وخارجية متراكبة. ملموس.',
    ],
    font: 'Readex Pro (Latin + Arabic)',
    swatches: {
      light: ['#ece9f9', '#f4f1ff', '#6a53bd', '#25222d', '#ab5e0e', '#137537'],
      dark: ['#1c1827', '#242030', '#aa9df1', '#f2effe', '#ed8724', '#62bb78'],
    },
  },
  {
    id: 'iron',
    name: ['Iron', 'حديد'],
    blurb: [
      'Industrial steel and gunmetal, brushed surfaces, subtle bevels, strong structure, amber signal.',
      'صناعي بألوان الفولاذ والمعدن، أسطح مصقولة وحواف بارزة خفيفة وبنية قوية وإشارة كهرمانية.',
    ],
    font: 'IBM Plex Mono + Rubik Arabic',
    swatches: {
      light: ['#d7dfe5', '#e9f2f7', '#ad6510', '#0f171d', '#008681', '#026e30'],
      dark: ['#0e1519', '#181f24', '#f49923', '#dfeef7', '#1bbcb5', '#62bb78'],
    },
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
    swatches: {
      light: ['#f8eadb', '#fff5eb', '#af4d22', '#2c211b', '#1a8582', '#0c7234'],
      dark: ['#1e130c', '#261b14', '#e08d5d', '#f4e9dd', '#18bcb8', '#62bb78'],
    },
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
    swatches: {
      light: ['#eaf3e8', '#f4fdf2', '#0f6a31', '#1a2219', '#b05a00', '#137537'],
      dark: ['#0a140c', '#121c14', '#73c076', '#e6f3e8', '#f48215', '#62bb78'],
    },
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
    swatches: {
      light: ['#040b1a', '#091121', '#6bcac9', '#d7deec', '#ec881d', '#62bb78'],
      dark: ['#040b1a', '#091121', '#6bcac9', '#d7deec', '#ec881d', '#62bb78'],
    },
  },
  {
    id: 'action',
    name: ['Action', 'حركة'],
    blurb: [
      'Energetic and high-saturation: a bold accent, punchy motion and strong calls to action.',
      'حيوي وعالي التشبع: لون مميز جريء وحركة سريعة ودعوات واضحة للفعل.',
    ],
    font: 'Rubik (Latin + Arabic)',
    swatches: {
      light: ['#f2f5fb', '#ffffff', '#0d54dc', '#0d1014', '#ab5e0e', '#027936'],
      dark: ['#05070c', '#0b0e14', '#5f95fa', '#f5f9ff', '#ed8724', '#62bb78'],
    },
  },
  {
    id: 'contrast',
    name: ['High contrast', 'تباين عالٍ'],
    blurb: [
      'Accessibility theme: maximum contrast (7:1 text), strong borders everywhere, no translucency.',
      'سمة للوصول: أعلى تباين (7:1 للنص) وحدود قوية في كل مكان وبلا شفافية.',
    ],
    font: plex,
    swatches: {
      light: ['#ffffff', '#ffffff', '#0039aa', '#000000', '#ab5e0e', '#117f3c'],
      dark: ['#000000', '#000000', '#fedc57', '#ffffff', '#ed8724', '#62bb78'],
    },
  },
];

export const defaultThemeId = 'simple';

export const themes: readonly ThemeSpec[] = Object.freeze(
  entries.map((e) =>
    Object.freeze({
      id: e.id,
      name: e.name,
      blurb: e.blurb,
      darkOnly: e.darkOnly ?? false,
      default: e.id === defaultThemeId,
      modeNames: e.modeNames ?? null,
      accents: e.accents ?? [],
      font: e.font,
      swatches: e.swatches,
    }),
  ),
);

export const themeIds: readonly string[] = themes.map((t) => t.id);
export const themeById: ReadonlyMap<string, ThemeSpec> = new Map(themes.map((t) => [t.id, t]));
