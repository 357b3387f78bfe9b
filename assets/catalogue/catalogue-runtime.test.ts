// The real catalogue read through the language runtime.
import { describe, expect, it } from 'vitest';
import { createI18n } from '../../web/i18n/i18n';
import { messages } from './messages';

const clock = { now: () => new Date(2026, 2, 10, 12) };
const en = createI18n({ lang: 'en', clock, messages });
const ar = createI18n({ lang: 'ar', clock, messages });

describe('catalogue through the runtime', () => {
  it('uses no markup but well-formed strong tags', () => {
    const faults: string[] = [];
    for (const key of Object.keys(messages)) {
      for (const i18n of [en, ar]) {
        // n = 11 and 1 between them reach every form that carries the markup.
        for (const n of [0, 1, 2, 3, 11, 100]) {
          if (i18n.tt(key, { n }).includes('<')) faults.push(`${i18n.lang} ${key}`);
        }
      }
    }
    expect([...new Set(faults)]).toEqual([]);
  });

  // The owner's gender and the kind owned only show in Arabic.
  it.each([
    ['share.x.ownedBy', 'يملكها {person}'],
    ['share.x.ownedBy.f', 'تملكها {person}'],
    ['share.x.ownedBy.project', 'يملكه {person}'],
    ['share.x.ownedBy.project.f', 'تملكه {person}'],
  ])('reads %s as written', (key, arabic) => {
    expect(en.tt(key, { person: 'Rana' })).toBe('Owned by Rana');
    expect(ar.msgToText(ar.t(key, { person: ar.U('رنا') }), { isolate: false })).toBe(arabic.replace('{person}', 'رنا'));
  });

  it('isolates a shared title from another account in the sharing texts', () => {
    const html = ar.msgToHtml(ar.t('share.x.invitedYou.f', { person: ar.U('Eve'), title: ar.U('<img src=x onerror=alert(1)>') }));
    expect(html).not.toContain('<img');
    expect(html).toContain('<bdi class="u" dir="auto">&lt;img src=x onerror=alert(1)&gt;</bdi>');
  });

  it.each([
    ['share.membersN', 0, 'لا أحد'],
    ['share.membersN', 2, 'شخصان'],
    ['share.membersN', 11, '11 شخصًا'],
    ['sync.pendingN', 3, '3 تغييرات للمزامنة'],
  ])('gives %s with n = %i its Arabic plural form', (key, n, text) => {
    expect(ar.tt(key, { n })).toBe(text);
  });
});
