// What the window around the quick-capture form supplies: its frame and where each outcome goes.
import type { ReactNode } from 'react';

export type CaptureHost = {
  readonly frame: (content: ReactNode) => ReactNode;
  readonly done: (outcome: 'added' | 'escape', added?: { readonly taskId: string; readonly title: string; readonly list: string }) => void;
  readonly planWithAi: (goal: string) => void;
  readonly createList: () => void;
};
