// Renders kit components as a window does: with the English or Arabic catalogue.
import { render, type RenderOptions } from '@testing-library/react';
import type { ReactElement } from 'react';
import { messages } from '../../../assets/catalogue/messages';
import { I18nProvider } from '../../app/AppRoot';
import { createI18n } from '../../i18n/i18n';

export function renderKit(ui: ReactElement, options: RenderOptions & { lang?: 'en' | 'ar' } = {}) {
  const i18n = createI18n({ lang: options.lang ?? 'en', clock: { now: () => new Date(2025, 0, 15, 9) }, messages });
  return render(<I18nProvider i18n={i18n}>{ui}</I18nProvider>, options);
}
