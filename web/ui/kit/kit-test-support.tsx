// Renders kit components under a real language object, as windows do.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { messages } from '../../../assets/catalogue/messages';
import { I18nProvider } from '../../app/AppRoot';
import { createI18n } from '../../i18n/i18n';

const fixedNow = () => new Date(2026, 2, 10, 9, 0);

/** A language object; `now` defaults to a fixed morning, tests of timers pass the faked clock. */
export const testI18n = (lang: 'en' | 'ar' = 'en', now: () => Date = fixedNow) =>
  createI18n({ lang, clock: { now }, messages, report: () => {} });

export function renderKit(ui: ReactElement, lang: 'en' | 'ar' = 'en', now?: () => Date) {
  const i18n = testI18n(lang, now);
  return render(<I18nProvider i18n={i18n}>{ui}</I18nProvider>);
}
