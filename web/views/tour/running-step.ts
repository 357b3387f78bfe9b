// Which step of the guided tour runs, read by the shell and the other tips
// without loading the tour itself.
import { tourStepCount } from '../../app/tour/tour-tables';

/** The running step, 1 to 10, or null. */
export const runningStep = (tour: unknown): number | null =>
  Number.isInteger(tour) && (tour as number) >= 1 && (tour as number) <= tourStepCount ? (tour as number) : null;
