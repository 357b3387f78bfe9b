// The QR symbol of a text: its UTF-8 bytes in byte mode without an ECI, level
// M, the smallest version that holds them. The library builds the symbol for
// each mask; the mask is ours to choose, by the penalty rules as written.
import { encode } from 'uqr';
import { qrPenalty } from './qr-penalty';

export type QrSymbol = {
  /** 1 to 40. */
  readonly version: number;
  /** 4 × version + 17 modules a side. */
  readonly size: number;
  /** 0 to 7. */
  readonly mask: number;
  /** Rows top to bottom, columns left to right; true is dark. */
  readonly modules: readonly (readonly boolean[])[];
};

const MASKS = [0, 1, 2, 3, 4, 5, 6, 7];

function symbolWithMask(bytes: readonly number[], mask: number): QrSymbol {
  try {
    const qr = encode(bytes, { ecc: 'M', boostEcc: false, maskPattern: mask, border: 0 });
    return { version: qr.version, size: qr.size, mask: qr.maskPattern, modules: qr.data };
  } catch (error) {
    if (error instanceof RangeError && error.message === 'Data too long') throw new RangeError('qr: text too long');
    throw error;
  }
}

/**
 * Throws RangeError "qr: text too long" past 2331 bytes, and Error "qr: no
 * mask" should no mask give a symbol. On equal scores the lower mask wins.
 */
export function encodeQr(text: string): QrSymbol {
  const bytes = Array.from(new TextEncoder().encode(text));
  let best: { symbol: QrSymbol; score: number } | null = null;
  for (const mask of MASKS) {
    const symbol = symbolWithMask(bytes, mask);
    const score = qrPenalty(symbol.modules);
    if (best === null || score < best.score) best = { symbol, score };
  }
  if (best === null) throw new Error('qr: no mask');
  return best.symbol;
}
