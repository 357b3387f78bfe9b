// Where the board's grouping lives: the UI state, the route option and the
// stored view preference, each in its own spelling.
import type { BoardGroup } from '../../app/routing/route';
import { isBoardBy, type BoardBy } from './board-model';

const ROUTE_OF: Readonly<Record<BoardBy, BoardGroup>> = { status: 'status', priority: 'priority', imp: 'importance', urg: 'urgency' };

export const routeGroupOf = (by: BoardBy): BoardGroup => ROUTE_OF[by];

/** The UI state's grouping; anything unknown shows the status columns. */
export const boardByOf = (value: unknown): BoardBy => (isBoardBy(value) ? value : 'status');

/**
 * The grouping the first mount switches to: the stored one when it is valid and
 * not "status", and the route does not already ask for another grouping.
 */
export function initialGrouping(stored: unknown, routeGroup: BoardGroup | undefined): BoardBy | null {
  if (!isBoardBy(stored) || stored === 'status') return null;
  if (routeGroup !== undefined && routeGroup !== 'status') return null;
  return stored;
}
