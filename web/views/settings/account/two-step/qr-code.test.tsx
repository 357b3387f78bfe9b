// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { encodeQr } from '../../../../accounts/qr/encode-qr';
import { QrCode } from './QrCode';

afterEach(cleanup);

describe('QrCode', () => {
  // Version 1 is 21 modules, so 23 with the margin; nothing to draw keeps the default 25.
  it.each([
    ['a version 1 link', 'otpauth://ab/c', '-1 -1 23 23'],
    ['an empty link', '', '-1 -1 27 27'],
  ])('frames %s with one module of margin', (_label, uri, viewBox) => {
    render(<QrCode aria="Scan me" uri={uri} />);
    const svg = screen.getByRole('img', { name: 'Scan me' });
    expect(svg.getAttribute('viewBox')).toBe(viewBox);
    expect(svg.getAttribute('shape-rendering')).toBe('crispEdges');
    expect(svg.closest('.set-qr')?.getAttribute('data-mode')).toBe('light');
  });

  it('draws one unit square per dark module, at its column and row', () => {
    const uri = 'otpauth://ab/c';
    render(<QrCode aria="Scan me" uri={uri} />);
    const drawn = [...document.querySelectorAll('rect')].map((r) => `${r.getAttribute('x')},${r.getAttribute('y')},${r.getAttribute('width')}x${r.getAttribute('height')}`);
    const dark = encodeQr(uri).modules.flatMap((row, y) => row.flatMap((d, x) => (d ? [`${x},${y},1x1`] : [])));
    expect(drawn.sort()).toEqual(dark.sort());
  });
});
