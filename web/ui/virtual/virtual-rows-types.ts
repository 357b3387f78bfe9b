// What the virtual rows hook hands a list: the window it renders from and its row aria.
import type { Segment, Spacer } from './virtual-window';

export type RowAria = { readonly 'aria-setsize': number; readonly 'aria-posinset': number };

export type VirtualWindow = {
  readonly windowed: boolean;
  readonly segments: readonly Segment[];
  readonly spacers: readonly Spacer[];
  readonly setsize: number;
  readonly posinset: (index: number) => number;
  readonly setsizeOf: (index: number) => number;
  readonly ariaOf: (index: number) => RowAria | undefined;
  readonly offsetOf: (index: number) => number;
  readonly heightOf: (index: number) => number;
  readonly measure: (index: number, element: HTMLElement | null) => void;
  readonly scrollToIndex: (index: number) => void;
};
