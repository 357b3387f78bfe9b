// Asking a server's /health whether it is an Nivora server and how it signs people in.
import type { HealthProbe } from '../sync/server-health';

export type HealthFetch = (url: string, init: RequestInit) => Promise<{ readonly status: number; text(): Promise<string> }>;

export async function probeServerHealth(fetch: HealthFetch, baseUrl: string, signal: AbortSignal): Promise<HealthProbe> {
  try {
    const answer = await fetch(`${baseUrl.replace(/\/+$/, '')}/health`, { method: 'GET', cache: 'no-store', signal });
    return { kind: 'response', status: answer.status, body: await answer.text() };
  } catch {
    return { kind: 'network-error' };
  }
}
