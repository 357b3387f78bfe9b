// Amounts as text: a duration in hours and minutes, a running clock, a file size.
import type { FormatContext } from './format-context';

export function durText(f: FormatContext, minutes: number): string {
  const total = Math.round(minutes);
  const h = Math.trunc(total / 60);
  const m = total - h * 60;
  const hours = `${f.num(h)} ${f.env.tt('unit.h')}`;
  const mins = `${f.num(m)} ${f.env.tt('unit.min')}`;
  if (m === 0 && h !== 0) return hours;
  if (h === 0) return mins;
  return `${hours} ${mins}`;
}

export function clockText(f: FormatContext, seconds: number): string {
  const total = Math.max(0, Math.floor(seconds));
  const h = Math.floor(total / 3600);
  const rest = `${f.two(Math.floor((total % 3600) / 60))}:${f.two(total % 60)}`;
  return h === 0 ? rest : `${f.num(h)}:${rest}`;
}

export function sizeText(f: FormatContext, bytes: number): string {
  const unitDisplay = f.env.lang === 'ar' ? 'long' : 'short';
  const mega = bytes >= 1_048_576;
  const value = mega ? bytes / 1_048_576 : Math.max(1, bytes / 1024);
  return f.num(value, { style: 'unit', unit: mega ? 'megabyte' : 'kilobyte', unitDisplay, maximumFractionDigits: 1 });
}
