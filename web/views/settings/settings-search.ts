// Searching the settings: one text per index row in both languages,
// normalised, then plain containment. Pure over the catalogue.
import type { SettingsSection } from '../../app/routing/route';
import type { Catalogue, Text } from '../../i18n/types';
import { sectionNavKey, settingsSearchIndex, type SearchRow } from './settings-registry';

const ARABIC_MARKS = /[\u064B-\u0652\u0640]/g;
const PLACEHOLDER = /\{\w+\}/g;

/** Lower case, British "licence" as "license", no Arabic marks or tatweel, no placeholders. */
export function normaliseSettingsText(text: string): string {
  return text.toLowerCase().replace(/licence/g, 'license').replace(ARABIC_MARKS, '').replace(PLACEHOLDER, '');
}

const formsOf = (text: Text | null | undefined): string[] =>
  text === null || text === undefined ? [] : typeof text === 'string' ? [text] : Object.values(text);

/** Both languages of an entry (every plural form), joined by spaces. */
function bothLanguages(messages: Catalogue, key: string | null): string {
  const entry = key === null ? undefined : messages[key];
  if (!entry) return '';
  return [...formsOf(entry[0]), ...formsOf(entry[1])].join(' ');
}

export type SearchGroup = { readonly section: SettingsSection; readonly rows: readonly SearchRow[] };
export type SearchResult = { readonly query: string; readonly groups: readonly SearchGroup[]; readonly total: number };

/** The normalised query of the search box's text; empty means no search. */
export const settingsQuery = (text: string): string => normaliseSettingsText(text.trim());

export function createSettingsSearch(messages: Catalogue, index: readonly SearchRow[] = settingsSearchIndex) {
  const texts = index.map((row) =>
    normaliseSettingsText([row.label, row.desc, row.keywords, sectionNavKey(row.section)].map((k) => bothLanguages(messages, k)).join(' ')));
  return (text: string): SearchResult | null => {
    const query = settingsQuery(text);
    if (query === '') return null;
    const groups: { section: SettingsSection; rows: SearchRow[] }[] = [];
    index.forEach((row, i) => {
      if (!texts[i]?.includes(query)) return;
      const group = groups.find((g) => g.section === row.section);
      if (group) group.rows.push(row);
      else groups.push({ section: row.section, rows: [row] });
    });
    return { query, groups, total: groups.reduce((n, g) => n + g.rows.length, 0) };
  };
}

/** Matching rows per section, for the navigation's badges. */
export function matchCounts(result: SearchResult | null): ReadonlyMap<SettingsSection, number> {
  return new Map((result?.groups ?? []).map((g) => [g.section, g.rows.length]));
}

/**
 * Where to mark the first match in a shown label: the position in the
 * normalised label, over the length of the typed query. Null when absent.
 */
export function firstMatch(label: string, typed: string): { readonly start: number; readonly end: number } | null {
  const query = settingsQuery(typed);
  if (query === '') return null;
  const start = normaliseSettingsText(label).indexOf(query);
  if (start < 0) return null;
  return { start, end: Math.min(label.length, start + typed.trim().length) };
}

/** A description as the results show it: every placeholder becomes "…". */
export function resultDescription(messages: Catalogue, key: string, lang: 'en' | 'ar'): string {
  const entry = messages[key];
  if (!entry) return '';
  const text = lang === 'ar' && entry[1] !== undefined && entry[1] !== null ? entry[1] : entry[0];
  const plain = typeof text === 'string' ? text : text.other;
  return plain.replace(PLACEHOLDER, '…');
}
