// Every AI request ends: the caller's abort, or a timer after which the
// request counts as failed. The race also ends a request whose token
// refresh hangs, which no fetch signal reaches.
import type { AccountRequest } from '../accounts/account-http';
import { AiAbortError, AiCloudError } from './ai-errors';

export type AiTimers = { setTimeout(run: () => void, ms: number): unknown; clearTimeout(handle: never): void };

const defaultTimers: AiTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle),
};

/** The request with a time limit: rejects with `AiAbortError` on the caller's abort, `AiCloudError` "failed" on time-out. */
export function timedRequest(request: AccountRequest, ms: number, timers: AiTimers = defaultTimers): AccountRequest {
  return (method, path, body, signal) => {
    const controller = new AbortController();
    return new Promise((resolve, reject) => {
      const finish = (settle: () => void) => {
        timers.clearTimeout(timer as never);
        signal?.removeEventListener('abort', onAbort);
        settle();
      };
      const onAbort = () => finish(() => {
        controller.abort(signal?.reason);
        reject(new AiAbortError());
      });
      const timer = timers.setTimeout(() => finish(() => {
        controller.abort(new AiCloudError('failed'));
        reject(new AiCloudError('failed'));
      }), ms);
      if (signal?.aborted) return onAbort();
      signal?.addEventListener('abort', onAbort, { once: true });
      request(method, path, body, controller.signal).then(
        (answer) => finish(() => resolve(answer)),
        (error: unknown) => finish(() => reject(error)),
      );
    });
  };
}
