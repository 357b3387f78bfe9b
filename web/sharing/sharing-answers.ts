// Reading a share API answer: its status as a sharing failure, its body
// through the bounded parse.
import type { z } from 'zod';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { errorCodeOf, SharingError, SharingPageError, type SharingErrorKind, type SharingPageErrorKind } from './sharing-errors';
import type { ShareAnswer, ShareRequest, ShareRequester } from './share-request';

export function sharingKindOf(answer: ShareAnswer): SharingErrorKind | null {
  const { status } = answer;
  if (status >= 200 && status <= 299) return null;
  if (status === 409) return 'duplicate';
  if (status === 403) return errorCodeOf(answer.body) === 'email_unverified' ? 'emailUnverified' : 'readOnly';
  if (status === 404 || status === 410) return 'notFound';
  return 'failed';
}

export function pageKindOf(answer: ShareAnswer): SharingPageErrorKind | null {
  const { status } = answer;
  if (status >= 200 && status <= 299) return null;
  if (status === 404 || status === 410 || (status === 409 && errorCodeOf(answer.body) === 'code_exhausted')) return 'notFound';
  if (status === 429) return 'throttled';
  return 'failed';
}

/** The body checked against `schema`; a body that fails is an answer nobody can use. */
export function answerBody<T>(answer: ShareAnswer, schema: z.ZodType<T, z.ZodTypeDef, unknown>, fail: () => Error): T {
  const read = boundedSafeParse(schema, answer.body);
  if (!read.success) throw fail();
  return read.data;
}

async function checked(request: ShareRequester, sent: ShareRequest, refusal: (answer: ShareAnswer) => Error | null, offline: () => Error): Promise<ShareAnswer> {
  let answer: ShareAnswer;
  try {
    answer = await request(sent);
  } catch {
    throw offline();
  }
  const refused = refusal(answer);
  if (refused !== null) throw refused;
  return answer;
}

/** The sharing client's call: a failed send is "offline", a refusal its kind. */
export function sharingCall(request: ShareRequester, sent: ShareRequest): Promise<ShareAnswer> {
  const refusal = (answer: ShareAnswer) => {
    const kind = sharingKindOf(answer);
    return kind === null ? null : new SharingError(kind);
  };
  return checked(request, sent, refusal, () => new SharingError('offline'));
}

/** The sharing page's call, with the page's kinds. */
export function pageCall(request: ShareRequester, sent: ShareRequest): Promise<ShareAnswer> {
  const refusal = (answer: ShareAnswer) => {
    const kind = pageKindOf(answer);
    return kind === null ? null : new SharingPageError(kind);
  };
  return checked(request, sent, refusal, () => new SharingPageError('offline'));
}
