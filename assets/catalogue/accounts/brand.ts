import type { FamilyMessages } from '../entry';

// The product's tagline and the names of the two languages, each in its own script.
export const familyMessages: FamilyMessages = {
  'brand.tagline': ['Plan the day. Finish what matters.', 'خطّط ليومك، وأنجز ما يهم.'],
  'brand.lockup.en': ['English', 'الإنجليزية'],
  'brand.lockup.ar': ['Arabic', 'العربية'],
  'brand.lockup.bi': ['Nivora · نيفورا', 'نيفورا · Nivora'],
  'brand.lockup.vertical': ['Nivora', 'نيفورا'],
  'brand.lockup.rule': ['Write the name in the script of the text around it.', 'اكتب الاسم بخط النص المحيط به.'],
};
