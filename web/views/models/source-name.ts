// The open data source's name, alone ("This device") or inside a sentence.
import type { SourceKind } from '../../app/build/build-info';
import type { I18n } from '../../i18n/i18n';

export type NamedSource = { readonly kind: SourceKind; readonly label?: string | null };

/** "This device", "Nivora Online", or "Server “{name}”" with the server's label. */
export function sourceName(i18n: Pick<I18n, 'tt'>, source: NamedSource): string {
  if (source.kind === 'device') return i18n.tt('source.device');
  if (source.kind === 'server') return i18n.tt('source.server', { name: source.label ?? '' });
  return i18n.tt('source.online');
}

/**
 * The name where a sentence puts it ("Replace everything in {source}?"). The device's name is a
 * common noun, so it starts in lower case where the language has case; the online service and a
 * server are names and stay as they are.
 */
export function sourceNameInSentence(i18n: Pick<I18n, 'tt' | 'locale'>, source: NamedSource): string {
  const name = sourceName(i18n, source);
  if (source.kind !== 'device') return name;
  return name.charAt(0).toLocaleLowerCase(i18n.locale) + name.slice(1);
}
