// The font faces, served from the embedded assets.
//
// Arabic text is set in Rubik Arabic. This WebKit misplaces a mark that its
// face moves into place by a vertical offset, and IBM Plex Sans Arabic draws
// every mark above the line and moves it that way: its kasra sat above the
// letter and a word with a mark fell out of its line. Rubik draws each mark
// where it belongs, so it needs no offset; the marks (U+064B-065F, U+0670)
// stay in the same face as their letters through the one Arabic range.

const latinRange =
  'U+0000-00FF, U+0131, U+0152-0153, U+02BB-02BC, U+02C6, U+02DA, U+02DC, U+0304, U+0308, U+0329, ' +
  'U+2000-206F, U+20AC, U+2122, U+2191, U+2193, U+2212, U+2215, U+FEFF, U+FFFD';
const arabicRange =
  'U+0600-06FF, U+0750-077F, U+0870-088E, U+0890-0891, U+0897-08E1, U+08E3-08FF, U+200C-200E, ' +
  'U+2010-2011, U+204F, U+2E41, U+FB50-FDFF, U+FE70-FE74, U+FE76-FEFC, U+102E0-102FB, U+10E60-10E7E, ' +
  'U+10EC2-10EC4, U+10EFC-10EFF, U+1EE00-1EEF1';

export type FontFace = {
  readonly family: string;
  readonly script: 'latin' | 'arabic';
  /** One weight, or a range for a face that covers several. */
  readonly weight: string;
  /** The file inside the font package's folder. */
  readonly file: string;
  readonly sizeAdjust?: string;
};

const face = (family: string, pkg: string, script: FontFace['script'], weight: number, extra?: Partial<FontFace>) => ({
  family,
  script,
  weight: String(weight),
  file: `@fontsource/${pkg}/files/${pkg}-${script}-${weight}-normal.woff2`,
  ...extra,
});

export const fontFaces: readonly FontFace[] = [
  ...[400, 500, 600, 700].map((w) => face('IBM Plex Sans', 'ibm-plex-sans', 'latin', w)),
  ...[400, 500].map((w) => face('IBM Plex Mono', 'ibm-plex-mono', 'latin', w)),
  ...[500, 700, 800].map((w) => face('Rubik', 'rubik', 'latin', w)),
  ...[400, 500, 600, 700, 800].map((w) => face('Rubik Arabic', 'rubik', 'arabic', w)),
  // Readex Pro is only the clay theme's display face, set at weight 600; one
  // file per script answers the whole range so no weight is synthesised.
  ...(['latin', 'arabic'] as const).map((s) => face('Readex Pro', 'readex-pro', s, 600, { weight: '160 700' })),
  ...(['latin', 'arabic'] as const).map((s) => face('Markazi Text', 'markazi-text', s, 600)),
];

export const unicodeRangeOf = (script: FontFace['script']): string => (script === 'latin' ? latinRange : arabicRange);
