// The parameters and texts a feedback message is shown with.
import type { Params } from '../../i18n/types';

const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

export type Detail = { readonly key: string; readonly params?: Params };

const isDetail = (v: unknown): v is Detail =>
  typeof v === 'object' && v !== null && !Array.isArray(v) && typeof (v as { key?: unknown }).key === 'string';

/** A detail message carried in a parameter, or null. */
export function detailOf(params: Params, name: 'toastDetail' | 'bannerDetail'): Detail | null {
  const value: unknown = params[name];
  return isDetail(value) ? value : null;
}

/**
 * The parameters of the main message: a "date" day text as a medium date,
 * without the detail parameters.
 */
export function mainParams(params: Params, formatDate: (day: string) => string): Params {
  const { toastDetail: _t, bannerDetail: _b, toastInline: _i, ...rest } = params;
  const date = rest.date;
  return typeof date === 'string' && DATE_TEXT.test(date) ? { ...rest, date: formatDate(date) } : rest;
}

/** What a toast says to a screen reader: message, detail and action, spaced. */
export const spokenToast = (parts: readonly (string | null | undefined)[]): string =>
  parts.filter((p): p is string => typeof p === 'string' && p.trim() !== '').join(' ');
