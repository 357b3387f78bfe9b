import { describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import { createI18n } from '../../i18n/i18n';
import { sourceName, sourceNameInSentence, type NamedSource } from './source-name';

const clock = { now: () => new Date('2026-03-01T10:00:00.000Z') };
const i18n = { en: createI18n({ lang: 'en', clock, messages, report: () => {} }), ar: createI18n({ lang: 'ar', clock, messages, report: () => {} }) };

describe('the data source in the restore texts', () => {
  const device: NamedSource = { kind: 'device' };
  const server: NamedSource = { kind: 'server', label: 'Acme' };
  const online: NamedSource = { kind: 'online' };
  it.each([
    ['en', device, 'This device', 'Replace everything in this device?', 'Everything now in this device is deleted and replaced.'],
    ['en', server, 'Server “Acme”', 'Replace everything in Server “Acme”?', 'Everything now in Server “Acme” is deleted and replaced.'],
    ['en', online, 'Nivora Online', 'Replace everything in Nivora Online?', 'Everything now in Nivora Online is deleted and replaced.'],
    ['ar', device, 'هذا الجهاز', 'هل تريد استبدال كل شيء في هذا الجهاز؟', 'يُحذف كل ما في هذا الجهاز الآن ويُستبدل.'],
    ['ar', server, 'الخادم «Acme»', 'هل تريد استبدال كل شيء في الخادم «Acme»؟', 'يُحذف كل ما في الخادم «Acme» الآن ويُستبدل.'],
  ] as const)('%s, %o: alone %s, in the title %s', (lang, source, alone, title, lost) => {
    const { tt } = i18n[lang];
    expect(sourceName(i18n[lang], source)).toBe(alone);
    const inSentence = sourceNameInSentence(i18n[lang], source);
    expect(tt('backup.confirmTitle', { source: inSentence })).toBe(title);
    expect(tt('backup.lostAll', { source: inSentence })).toBe(lost);
  });

  it('searches "this device" in the palette note', () => {
    expect(i18n.en.tt('pal.scopeNoteSrc', { source: sourceNameInSentence(i18n.en, { kind: 'device' }) })).toBe('Searching this device');
  });
});
