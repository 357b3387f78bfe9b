// Joins class names, dropping everything that is not a non-empty text.
export function classNames(...values: readonly unknown[]): string {
  return values.filter((v): v is string => typeof v === 'string' && v !== '').join(' ');
}
