// The two failures of AI requests, and the classification of a refused answer.

export type AiCloudErrorKind = 'quota' | 'unavailable' | 'provider' | 'failed';

export class AiAbortError extends Error {
  constructor() {
    super('AI request cancelled');
    this.name = 'AiAbortError';
  }
}

export class AiCloudError extends Error {
  readonly kind: AiCloudErrorKind;
  readonly resetsAt: string | null;

  constructor(kind: AiCloudErrorKind, resetsAt: string | null = null) {
    super(`ai cloud request failed: ${kind}`);
    this.name = 'AiCloudError';
    this.kind = kind;
    this.resetsAt = kind === 'quota' ? resetsAt : null;
  }
}

export function throwIfAiAborted(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw new AiAbortError();
}

const fieldOf = (body: unknown, name: string): unknown =>
  typeof body === 'object' && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>)[name] : undefined;

/** The failure a non-2xx answer stands for; first match wins. */
export function aiCloudErrorOf(status: number, body: unknown): AiCloudError {
  const code = fieldOf(body, 'error');
  if (status === 429 && code === 'ai_quota') {
    const resetsAt = fieldOf(body, 'resetsAt');
    return new AiCloudError('quota', typeof resetsAt === 'string' ? resetsAt : null);
  }
  if (code === 'ai_unavailable' || status === 404 || status === 401) return new AiCloudError('unavailable');
  if (code === 'ai_provider_unavailable' || status === 503 || status === 504) return new AiCloudError('provider');
  return new AiCloudError('failed');
}

/** The reset time as the quota message shows it: empty when the server gave no instant. */
export function aiQuotaTime(resetsAt: string | null, time: (iso: string) => string): string {
  if (resetsAt === null || !/^\d{4}-\d{2}-\d{2}T/.test(resetsAt) || Number.isNaN(Date.parse(resetsAt))) return '';
  return time(resetsAt);
}
