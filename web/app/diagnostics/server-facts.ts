// Facts a self-hosted server publishes about itself (version, schema,
// support address), read from its public config.
import { z } from 'zod';
import { K } from '../../core/k';
import { originRestrictedFetch, validAddress, type FetchFn, type ServerFacts } from './support';

const serverFactsSchema = z.object({
  version: z.string().regex(/^\d+\.\d+\.\d+(?:[-+][0-9a-z.-]+)?$/i),
  schema: z.number().int().min(0),
  supportEmail: z.unknown().optional(),
});

export function parseServerFacts(value: unknown): ServerFacts | null {
  const parsed = serverFactsSchema.safeParse(value);
  if (!parsed.success) return null;
  return { version: parsed.data.version, schema: parsed.data.schema, supportEmail: validAddress(parsed.data.supportEmail) };
}

/** Reads the facts from the server at `url`; throws when it cannot be reached or answers nonsense. */
export async function fetchServerFacts(fetch: FetchFn, url: string): Promise<ServerFacts> {
  const restricted = originRestrictedFetch(fetch, { sources: [url] });
  const timeout = AbortSignal.timeout(K.retryFirstSec * 1000);
  const answer = await restricted.fetch(`${url}/api/auth/config`, { credentials: 'omit', cache: 'no-store', signal: timeout });
  if (!answer.ok) throw new Error('Public config unavailable');
  const parsed = parseServerFacts(await answer.json());
  if (!parsed) throw new Error('Invalid public config');
  return parsed;
}
