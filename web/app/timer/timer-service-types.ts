// The timer service's store state, run arguments and app members, shared by its parts.
import type { TimerRow } from '../../core/timer/timer-machine';
import type { AppMembers } from '../members/app-members';
import type { TimerEntryTotal } from './timer-commands';

export type TimerStoreState = {
  readonly timer: TimerRow | null;
  readonly entries: readonly TimerEntryTotal[];
  readonly deviceId: string;
  readonly loaded: boolean;
  readonly moved: { readonly from: string; readonly to: string } | null;
  readonly autoWip: string | null;
};

export type TimerRunArgs = {
  readonly taskId?: string; readonly surface?: string; readonly cause?: string;
  readonly focusLengthMin?: number | null; readonly totalSeconds?: number;
};

export type TimerApp = Pick<AppMembers, 'platform' | 'commands' | 'readModel' | 'settings' | 'feedback'> & { readonly repos: unknown };
