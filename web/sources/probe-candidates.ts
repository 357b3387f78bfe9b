// Probing the URLs a typed server address may answer at, in order, until one
// answers as anything but unreachable.
import { classifyServerHealth, type HealthProbe, type ServerHealthClass } from '../sync/server-health';

export type CandidateAnswer = {
  readonly url: string;
  readonly kind: Exclude<ServerHealthClass, 'unreachable'>;
  readonly answer: HealthProbe;
};

export type CandidateProbe = (url: string, signal: AbortSignal) => Promise<HealthProbe>;

/**
 * The first candidate that answers, or null when none does. A probe that
 * throws counts as a network error; once `live` turns false the rest are not
 * probed, and the caller drops whatever this answers.
 */
export async function firstAnsweringCandidate(
  urls: readonly string[], probe: CandidateProbe, signal: AbortSignal, live: () => boolean,
): Promise<CandidateAnswer | null> {
  for (const url of urls) {
    let answer: HealthProbe;
    try {
      answer = await probe(url, signal);
    } catch {
      answer = { kind: 'network-error' };
    }
    if (!live()) return null;
    const kind = classifyServerHealth(answer);
    if (kind !== 'unreachable') return { url, kind, answer };
  }
  return null;
}
