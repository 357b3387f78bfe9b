// Renders kit components under a real language object, as windows do.
import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { messages } from '../../../assets/catalogue/messages';
import { I18nProvider } from '../../app/AppRoot';
import { createI18n } from '../../i18n/i18n';

export const testI18n = (lang: 'en' | 'ar' = 'en') =>
  createI18n({ lang, clock: { now: () => new Date(2026, 2, 10, 9, 0) }, messages, report: () => {} });

export function renderKit(ui: ReactElement, lang: 'en' | 'ar' = 'en') {
  const i18n = testI18n(lang);
  return render(<I18nProvider i18n={i18n}>{ui}</I18nProvider>);
}
