// What a server's health answer says about it, for testing an address.

export type HealthProbe = { readonly kind: 'response'; readonly status: number; readonly body: string } | { readonly kind: 'network-error' };
export type ServerHealthClass = 'unreachable' | 'not-nivora' | 'nivora-accounts' | 'nivora-public';

/** Auth modes of a server that needs no account; "none" is what older servers say. */
export const publicAuthModes: readonly string[] = Object.freeze(['public', 'none', 'api-key']);

function parsedObject(text: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function classifyServerHealth(probe: HealthProbe): ServerHealthClass {
  if (probe.kind === 'network-error') return 'unreachable';
  if (probe.status < 200 || probe.status > 299) return 'not-nivora';
  const body = parsedObject(probe.body);
  if (body === null || body.service !== 'nivora-server' || typeof body.auth !== 'string') return 'not-nivora';
  if (body.auth === 'accounts') return 'nivora-accounts';
  return publicAuthModes.includes(body.auth) ? 'nivora-public' : 'not-nivora';
}
