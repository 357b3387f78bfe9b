// The rendered part of a windowed list: each segment's rows, with a spacer
// standing for every run of rows that is not rendered.
import type { ReactNode } from 'react';
import { spacerStyle } from './use-virtual-rows';
import type { Segment, Spacer } from './virtual-window';

export type WindowedRowsProps = {
  readonly segments: readonly Segment[];
  readonly spacers: readonly Spacer[];
  /** A row element with its own key, stable for the row whatever its index. */
  readonly row: (index: number) => ReactNode;
};

const SpacerRow = ({ px }: { readonly px: number }) => <div aria-hidden="true" className="virt-spacer" style={spacerStyle(px)} />;

export function WindowedRows({ segments, spacers, row }: WindowedRowsProps) {
  const spacerBefore = new Map(spacers.map((s) => [s.before, s.px]));
  // One flat run of keyed rows: a row stays mounted (and keeps the focus) while
  // the window moves past it or it moves to another index. Keying per segment
  // would remount every row of a segment whose first index changed.
  const out: ReactNode[] = [];
  segments.forEach((seg, si) => {
    const px = spacerBefore.get(si);
    if (px !== undefined) out.push(<SpacerRow key={`\u0000spacer:${si}`} px={px} />);
    for (let index = seg.from; index <= seg.to; index += 1) out.push(row(index));
  });
  const trailing = spacerBefore.get(segments.length);
  if (trailing !== undefined) out.push(<SpacerRow key={'\u0000spacer:end'} px={trailing} />);
  return <>{out}</>;
}
