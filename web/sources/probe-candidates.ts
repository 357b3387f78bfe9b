// Probing the URLs a typed server address may answer at, in order, until one
// answers as anything but unreachable.
import { classifyServerHealth, type HealthProbe, type ServerHealthClass } from '../sync/server-health';

export type CandidateAnswer = {
  readonly url: string;
  readonly kind: Exclude<ServerHealthClass, 'unreachable'>;
  readonly answer: HealthProbe;
};

// An https try at a plain-http port is taken and never answered; past this
// a candidate counts as unreachable and the next one is tried.
export const SERVER_PROBE_LIMIT_MS = 6000;

export type CandidateProbe = (url: string, signal: AbortSignal) => Promise<HealthProbe>;

/** One probe, given up after `limitMs` when set: a port that takes the connection and never answers reads as unreachable. */
async function probeWithin(probe: CandidateProbe, url: string, signal: AbortSignal, limitMs: number | undefined): Promise<HealthProbe> {
  const controller = new AbortController();
  const stop = () => controller.abort();
  signal.addEventListener('abort', stop, { once: true });
  const timer = limitMs === undefined ? undefined : setTimeout(stop, limitMs);
  try {
    return await probe(url, controller.signal);
  } catch {
    return { kind: 'network-error' };
  } finally {
    clearTimeout(timer);
    signal.removeEventListener('abort', stop);
  }
}

/**
 * The first candidate that answers, or null when none does. A probe that
 * throws counts as a network error; once `live` turns false the rest are not
 * probed, and the caller drops whatever this answers.
 */
export async function firstAnsweringCandidate(
  urls: readonly string[], probe: CandidateProbe, signal: AbortSignal, live: () => boolean, limitMs?: number,
): Promise<CandidateAnswer | null> {
  for (const url of urls) {
    const answer = await probeWithin(probe, url, signal, limitMs);
    if (!live()) return null;
    const kind = classifyServerHealth(answer);
    if (kind !== 'unreachable') return { url, kind, answer };
  }
  return null;
}
