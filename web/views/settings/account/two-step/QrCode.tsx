// The enrolment link as a QR symbol, drawn on light tokens in every mode so
// that a phone's camera reads it; one light module of margin on each side.
import { useMemo } from 'react';
import { encodeQr, type QrSymbol } from '../../../../accounts/qr/encode-qr';

const EMPTY_SIZE = 25;

function symbolOf(uri: string): QrSymbol | null {
  if (uri === '') return null;
  try {
    return encodeQr(uri);
  } catch (error) {
    // A link past the largest symbol draws nothing; the key beside it still works.
    if (error instanceof RangeError) return null;
    throw error;
  }
}

function darkModules(symbol: QrSymbol) {
  return symbol.modules.flatMap((row, y) => row.flatMap((dark, x) => (dark ? [<rect key={`${x}.${y}`} x={x} y={y} width="1" height="1" />] : [])));
}

export function QrCode({ aria, uri }: { readonly aria: string; readonly uri: string }) {
  const symbol = useMemo(() => symbolOf(uri), [uri]);
  const span = (symbol?.size ?? EMPTY_SIZE) + 2;
  // The light tokens of the window's own theme, whatever its mode.
  const theme = typeof document === 'undefined' ? undefined : document.documentElement.getAttribute('data-theme') ?? undefined;
  return (
    <div className="set-qr" data-mode="light" data-theme={theme}>
      <svg viewBox={`-1 -1 ${span} ${span}`} shapeRendering="crispEdges" role="img" aria-label={aria}>
        {symbol ? darkModules(symbol) : null}
      </svg>
    </div>
  );
}
