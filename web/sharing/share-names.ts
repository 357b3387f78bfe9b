// People and titles as message parameters: names as user text, e-mail
// addresses and codes isolated left to right.

export type NameParam = { readonly u: string } | { readonly ltr: string; readonly as: 'bdi' };

const looksLikeEmail = (text: string) => /^[^\s@]+@[^\s@]+$/.test(text);

export function nameParam(text: string): NameParam {
  return looksLikeEmail(text) ? { ltr: text, as: 'bdi' } : { u: text };
}

/** One "@" with a dot after it, no spaces. */
export function plausibleEmail(text: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(text);
}
