import { describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import { createI18n } from '../../i18n/i18n';
import type { Params } from '../../i18n/types';
import { shareEndedBannerOf } from './share-ended-banner';
import type { ShareEndedRecord } from './share-publisher-types';

const clock = { now: () => new Date(2026, 2, 4) };
const en = createI18n({ lang: 'en', clock, messages });
const ar = createI18n({ lang: 'ar', clock, messages, digits: 'latn' });

// User text is isolated for bidi; the words are what is checked.
const plain = (text: string) => text.replace(/[\u2066-\u2069]/g, '');

const record = (over: Partial<ShareEndedRecord> = {}): ShareEndedRecord => ({
  shareId: 's1', entity: 'list', entityId: 'l1', title: 'Groceries', madeCopy: false, copyEntityId: null, copyName: null,
  owner: { displayName: 'Ana', grammaticalGender: 'masculine' }, ...over,
});
const kept = { madeCopy: true, copyEntityId: 'list_x', copyName: 'Groceries (no longer shared)' };

describe('share-ended banner', () => {
  it.each([
    ['stopped by a man', record(), 'stopped', 'Ana stopped sharing “Groceries”', 'أوقف Ana مشاركة «Groceries»', null],
    ['stopped by a woman', record({ owner: { displayName: 'Ana', grammaticalGender: 'feminine' } }), 'stopped', 'Ana stopped sharing “Groceries”', 'أوقفت Ana مشاركة «Groceries»', null],
    ['access lost, copy kept', record(kept), 'removed', 'You no longer have access to “Groceries”', 'لم تعد لديك صلاحية الوصول إلى «Groceries»', 'Your unsynced changes were kept in “Groceries (no longer shared)”.'],
  ] as const)('%s', (_label, input, reason, english, arabic, detail) => {
    const message = shareEndedBannerOf(input, reason);
    if (!message) throw new Error('expected a banner');
    const { bannerDetail, ...rest } = message.params ?? {};
    const params = rest as Params;
    expect(plain(en.tt(message.key, params))).toBe(english);
    expect(plain(ar.tt(message.key, params))).toBe(arabic);
    const line = bannerDetail as { key: string; params: Params } | undefined;
    expect(line ? plain(en.tt(line.key, line.params)) : null).toBe(detail);
  });

  it('shows nothing without a title or an owner', () => {
    expect(shareEndedBannerOf(record({ title: '', owner: null }), 'stopped')).toBeNull();
  });
});
