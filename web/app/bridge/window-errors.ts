// The windows service's errors and its checks of what goes to the host and
// what comes back.
import { windowRoles, type WindowRole } from './window-role';
import { hostError, type HostError } from './host-errors';

const KEYED = new Set<string>(['sticky', 'task', 'stickyTask', 'stickySmart']);
const EDGES = new Set<unknown>(['left', 'right', 'top', 'bottom']);
export type Edge = 'left' | 'right' | 'top' | 'bottom';

const UI_CODES: Readonly<Record<string, string>> = {
  safeMode: 'unsupported',
  not_implemented: 'unsupported',
  invalidArgument: 'internal',
  internal: 'internal',
};

/** A host failure as a window error: the web UI's code, the host's as nativeCode, the failure as cause. */
export function toWindowError(failure: unknown): HostError {
  const r = typeof failure === 'object' && failure !== null ? (failure as Record<string, unknown>) : {};
  const native = typeof r.code === 'string' ? r.code : 'internal';
  const message = typeof r.message === 'string' ? r.message : typeof failure === 'string' ? failure : 'window command failed';
  const code = Object.hasOwn(UI_CODES, native) ? (UI_CODES[native] as string) : 'internal';
  return Object.assign(hostError(code, message, native), { cause: failure });
}

/** A failed check of the service itself. */
export const windowArgumentError = (message: string): HostError => hostError('internal', message, 'invalidArgument');

export type OpenOptions = { readonly id?: string; readonly title?: string; readonly keepOnTop?: boolean };

/** Throws the check's error for a request that must not reach the host. */
export function checkOpen(role: unknown, options: OpenOptions): asserts role is WindowRole {
  if (typeof role !== 'string' || !(windowRoles as readonly string[]).includes(role)) {
    throw windowArgumentError(`unknown window role: ${String(role)}`);
  }
  if (options.id !== undefined && (typeof options.id !== 'string' || options.id === '')) {
    throw windowArgumentError('window id must be a non-empty string');
  }
  if (KEYED.has(role) && options.id === undefined) throw windowArgumentError(`a ${role} window needs an id`);
  if (options.title !== undefined && typeof options.title !== 'string') throw windowArgumentError('window title must be a string');
  if (options.keepOnTop !== undefined && typeof options.keepOnTop !== 'boolean') throw windowArgumentError('keepOnTop must be a boolean');
}

export function checkOpened(answer: unknown): { label: string; created: boolean } {
  const r = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : {};
  if (typeof r.label !== 'string' || typeof r.created !== 'boolean') throw windowArgumentError('window_open returned an invalid result');
  return { label: r.label, created: r.created };
}

export function checkSnapped(answer: unknown): { edge: Edge | null } {
  const r = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>) : null;
  if (!r || !('edge' in r) || (r.edge !== null && !EDGES.has(r.edge))) throw windowArgumentError('snap_to_edge returned an invalid result');
  return { edge: r.edge as Edge | null };
}

const positive = (v: unknown) => typeof v === 'number' && Number.isFinite(v) && v > 0;

export type FitRequest = { readonly height: number; readonly minWidth?: number; readonly maxWidth?: number };

/** The checked request with the limits only when given. */
export function checkFit(req: FitRequest): FitRequest {
  if (!positive(req.height)) throw windowArgumentError('fitHeight needs a positive height');
  if (req.minWidth !== undefined && !positive(req.minWidth)) throw windowArgumentError('minWidth must be positive');
  if (req.maxWidth !== undefined && !positive(req.maxWidth)) throw windowArgumentError('maxWidth must be positive');
  return {
    height: req.height,
    ...(req.minWidth === undefined ? {} : { minWidth: req.minWidth }),
    ...(req.maxWidth === undefined ? {} : { maxWidth: req.maxWidth }),
  };
}
