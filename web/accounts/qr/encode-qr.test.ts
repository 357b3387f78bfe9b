import { describe, expect, it } from 'vitest';
import { encodeQr } from './encode-qr';
import { qrLinePenalty } from './qr-penalty';

const bits = (rows: readonly (readonly boolean[])[]) => rows.map((r) => r.map((b) => (b ? '1' : '0')).join(''));

// The BCH remainder of a value, as the format and version blocks use it.
function bch(value: number, generator: number, width: number): number {
  const degree = Math.floor(Math.log2(generator));
  let rem = value << degree;
  for (let bit = width + degree - 1; bit >= degree; bit--) if ((rem >>> bit) & 1) rem ^= generator << (bit - degree);
  return (value << degree) | rem;
}

/** The 15 format bits as drawn beside the top-left finder, bit 0 first. */
function formatBits(m: readonly (readonly boolean[])[]): number {
  const cells: [number, number][] = [
    [0, 8], [1, 8], [2, 8], [3, 8], [4, 8], [5, 8], [7, 8], [8, 8], [8, 7],
    [8, 5], [8, 4], [8, 3], [8, 2], [8, 1], [8, 0],
  ];
  return cells.reduce((acc, [row, col], i) => acc | ((m[row]?.[col] ? 1 : 0) << i), 0);
}

describe('encodeQr', () => {
  // The version boundaries at level M in byte mode, where the count grows to 16 bits at version 10.
  it.each([
    ['14 bytes', 14, 1], ['15 bytes', 15, 2], ['26 bytes', 26, 2], ['27 bytes', 27, 3], ['122 bytes', 122, 7],
    ['180 bytes', 180, 9], ['181 bytes', 181, 10], ['213 bytes', 213, 10], ['214 bytes', 214, 11], ['2331 bytes', 2331, 40],
  ])('puts %s in the smallest version that holds them', (_label, n, version) => {
    const symbol = encodeQr('a'.repeat(n));
    expect(symbol.version).toBe(version);
    expect(symbol.size).toBe(4 * version + 17);
    expect(symbol.modules).toHaveLength(symbol.size);
    expect(symbol.modules.every((row) => row.length === symbol.size)).toBe(true);
  });

  it('refuses 2332 bytes with a RangeError', () => {
    expect(() => encodeQr('a'.repeat(2332))).toThrow(new RangeError('qr: text too long'));
  });

  // Digits and capitals stay in byte mode; multi-byte characters count as their UTF-8 bytes.
  it.each([
    ['7 two-byte characters', 'é'.repeat(7), 1],
    ['8 two-byte characters', 'é'.repeat(8), 2],
    ['14 digits', '12345678901234', 1],
    ['15 digits', '123456789012345', 2],
    ['15 capitals', 'ABCDEFGHIJKLMNO', 2],
  ])('counts %s in bytes', (_label, text, version) => {
    expect(encodeQr(text).version).toBe(version);
  });

  it('writes level M and the chosen mask into the format bits', () => {
    for (const text of ['abcdefghijklmn', 'otpauth://totp/N:u0?secret=JBSWY3DP', 'x'.repeat(300)]) {
      const symbol = encodeQr(text);
      expect(formatBits(symbol.modules)).toBe(bch(symbol.mask, 0x537, 5) ^ 0x5412);
    }
  });

  it('draws the version block from version 7 on', () => {
    const symbol = encodeQr('a'.repeat(122));
    expect(symbol.version).toBe(7);
    const block = Array.from({ length: 18 }, (_, i) => symbol.modules[Math.floor(i / 3)]?.[symbol.size - 11 + (i % 3)]);
    expect(block.reduce((acc, dark, i) => acc | ((dark ? 1 : 0) << i), 0)).toBe(0x07c94);
  });

  // Read back by an independent decoder when it was taken.
  it('gives the known symbol of a 14-byte text', () => {
    const symbol = encodeQr('abcdefghijklmn');
    expect(symbol.mask).toBe(2);
    expect(bits(symbol.modules)).toEqual([
      '111111100000001111111', '100000100111101000001', '101110101000101011101', '101110101000001011101',
      '101110101100101011101', '100000101000101000001', '111111101010101111111', '000000001110000000000',
      '101111100011001111100', '011101010000001110101', '010010111111100000010', '000010011101110011110',
      '111001110001001000000', '000000001010001110101', '111111100101110001010', '100000101000110111101',
      '101110101011001000011', '101110101010001111100', '101110101011101000100', '100000100111010001100',
      '111111101110001000010',
    ]);
  });

  // A finder-like run next to a longer dark run still counts here; the
  // library's own automatic choice picks mask 6 for this text.
  it('chooses the mask by the literal finder rule', () => {
    const symbol = encodeQr('otpauth://totp/N:u0?secret=JBSWY3DP');
    expect(symbol.mask).toBe(5);
    expect(encodeQr('otpauth://totp/N:u0?secret=JBSWY3DP')).toEqual(symbol);
  });
});

describe('qrLinePenalty', () => {
  const line = (text: string) => [...text].map((c) => c === '1');
  // Finder cases: outside the symbol counts as light; the neighbour beyond
  // the seven modules may be dark; only the seven-module size counts.
  it.each([
    ['a finder with light on both sides', '0000101110100001', 80],
    ['a finder at the border', '1011101000011', 80],
    ['a finder after a dark module', '110111010000101', 40],
    ['a finder with three light each side', '1000101110100010', 0],
    ['a finder twice as wide', '00000000110011111100110000000', 3 * 2 + 3 + 3 * 2],
    // Runs: 3 for five, one more for each module beyond.
    ['a run of four', '011110', 0],
    ['a run of five', '0111110', 3],
    ['a run of seven', '011111110', 5],
  ])('scores %s', (_label, text, score) => {
    expect(qrLinePenalty(line(text))).toBe(score);
  });
});
