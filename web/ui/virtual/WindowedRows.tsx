// The rendered part of a windowed list: each segment's rows, with a spacer
// standing for every run of rows that is not rendered.
import { Fragment, type ReactNode } from 'react';
import { spacerStyle } from './use-virtual-rows';
import type { Segment, Spacer } from './virtual-window';

export type WindowedRowsProps = {
  readonly segments: readonly Segment[];
  readonly spacers: readonly Spacer[];
  readonly row: (index: number) => ReactNode;
};

const SpacerRow = ({ px }: { readonly px: number }) => <div aria-hidden="true" className="virt-spacer" style={spacerStyle(px)} />;

export function WindowedRows({ segments, spacers, row }: WindowedRowsProps) {
  const spacerBefore = new Map(spacers.map((s) => [s.before, s.px]));
  const trailing = spacerBefore.get(segments.length);
  return (
    <>
      {segments.map((seg, si) => {
        const px = spacerBefore.get(si);
        return (
          <Fragment key={seg.from}>
            {px === undefined ? null : <SpacerRow px={px} />}
            {Array.from({ length: seg.to - seg.from + 1 }, (_, k) => row(seg.from + k))}
          </Fragment>
        );
      })}
      {trailing === undefined ? null : <SpacerRow px={trailing} />}
    </>
  );
}
