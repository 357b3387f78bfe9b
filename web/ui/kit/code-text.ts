// What a one-time code field keeps of typed or pasted text.
import { digits } from '../../i18n/parse';

/** Western digits only, Arabic-Indic ones converted, cut to the code's length. */
export const codeDigits = (text: string, length: number): string => digits(text).replace(/\D/g, '').slice(0, length);
