// One sign-in dialog's browser session: makes the verifier, state and writer,
// runs the host flow, checks and saves the tokens, and reports one outcome.
// Every step after a wait first checks that its attempt is still the live one.
import { z } from 'zod';
import { K } from '../core/k';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import type { AuthService } from '../net/desktop-auth';
import type { TokenStore } from './token-store';
import {
  authorizeUrlOf, CLIENT_ID, createPkceVerifier, normaliseIssuer, pkceChallengeOf, randomToken, webRandom, webSha256,
  type RandomBytes, type Sha256,
} from './pkce';

export const oauthTokensSchema = z.object({
  accessToken: z.string().min(1),
  refreshToken: z.string().min(1),
  idToken: z.string().nullish(),
  expiresIn: z.number().int().min(0).nullish(),
  tokenType: z.string(),
  scope: z.string().nullish(),
});

export type BrowserOutcome =
  | { readonly type: 'ok' | 'cancel' | 'browserTimeout' }
  | { readonly type: 'failed'; readonly failure: 'network' | 'server'; readonly now: number };

export function browserOutcomeOf(error: unknown, now: number): BrowserOutcome {
  const reason = typeof error === 'object' && error !== null ? (error as { reason?: unknown }).reason : undefined;
  if (reason === 'canceled') return { type: 'cancel' };
  if (reason === 'timedOut') return { type: 'browserTimeout' };
  return { type: 'failed', failure: reason === 'network' ? 'network' : 'server', now };
}

export type BrowserSignInInputs = {
  readonly auth: AuthService;
  readonly clipboard: { writeText(text: string): Promise<{ ok: boolean }> };
  readonly tokens: Pick<TokenStore, 'save' | 'release'>;
  readonly clock: { now(): Date };
  readonly sourceId: string;
  readonly issuer: string;
  readonly lang: 'en' | 'ar';
  readonly theme: 'dark' | 'light';
  readonly onLaunchFailed?: () => void;
  readonly onRollbackFailed?: () => void;
  readonly random?: RandomBytes;
  readonly sha256?: Sha256;
};

type Attempt = { readonly state: string; readonly writer: string; phase: 'challenge' | 'native' | 'saving' };
type Report = (outcome: BrowserOutcome) => unknown;

export function createBrowserSignIn(inputs: BrowserSignInInputs) {
  const random = inputs.random ?? webRandom;
  const sha256 = inputs.sha256 ?? webSha256;
  const now = () => inputs.clock.now().getTime();
  let live: Attempt | null = null;
  let startedAt = 0;
  let lastLink: string | null = null;

  async function save(attempt: Attempt, tokens: z.infer<typeof oauthTokensSchema>): Promise<'saved' | 'stale'> {
    attempt.phase = 'saving';
    if (live !== attempt) return 'stale';
    const isLive = () => live === attempt;
    await inputs.tokens.save(inputs.sourceId, {
      access_token: tokens.accessToken,
      refresh_token: tokens.refreshToken,
      ...(typeof tokens.expiresIn === 'number' ? { expires_in: tokens.expiresIn } : {}),
    }, { token: attempt.writer, live: isLive });
    if (isLive()) return 'saved';
    // Saved after a cancel or a newer start: take back what this attempt wrote.
    try {
      const released = await inputs.tokens.release(inputs.sourceId, attempt.writer);
      if (released === 'revoked' || released === 'memoryOnly') inputs.onRollbackFailed?.();
    } catch {
      inputs.onRollbackFailed?.();
    }
    return 'stale';
  }

  async function run(attempt: Attempt, verifier: string, finish: (o: BrowserOutcome) => Promise<void>): Promise<void> {
    const issuer = normaliseIssuer(inputs.issuer);
    if (issuer === null) return finish({ type: 'failed', failure: 'server', now: now() });
    let challenge: string;
    try {
      challenge = await pkceChallengeOf(verifier, sha256);
    } catch {
      return finish({ type: 'failed', failure: 'server', now: now() });
    }
    if (live !== attempt) return;
    attempt.phase = 'native';
    let result: unknown;
    try {
      result = await inputs.auth.signIn({
        authorizeUrl: authorizeUrlOf({ issuer, challenge, state: attempt.state, lang: inputs.lang, theme: inputs.theme }),
        tokenUrl: `${issuer}/token`,
        clientId: CLIENT_ID,
        codeVerifier: verifier,
        state: attempt.state,
        issuer,
        lang: inputs.lang,
        theme: inputs.theme,
        timeoutMin: K.loopTimeoutMin,
        lateGraceMin: K.loopLateGraceMin,
        inlinePage: { lang: inputs.lang, dir: inputs.lang === 'ar' ? 'rtl' : 'ltr' },
        onLink: (url) => {
          if (live === attempt) lastLink = url;
        },
        onLaunchFailed: () => {
          if (live === attempt) inputs.onLaunchFailed?.();
        },
      });
    } catch (error) {
      return finish(browserOutcomeOf(error, now()));
    }
    if (live !== attempt) return;
    const parsed = boundedSafeParse(oauthTokensSchema, result);
    if (!parsed.success) return finish({ type: 'failed', failure: 'server', now: now() });
    let saved: 'saved' | 'stale';
    try {
      saved = await save(attempt, parsed.data);
    } catch {
      return finish({ type: 'failed', failure: 'server', now: now() });
    }
    if (saved === 'saved') await finish({ type: 'ok' });
  }

  return {
    async start(report: Report): Promise<void> {
      const verifier = createPkceVerifier(random);
      const attempt: Attempt = { state: randomToken(random), writer: randomToken(random), phase: 'challenge' };
      live = attempt;
      lastLink = null;
      startedAt = now();
      const finish = async (outcome: BrowserOutcome) => {
        if (live !== attempt) return;
        live = null;
        await report(outcome);
      };
      await run(attempt, verifier, finish);
    },
    cancel(): void {
      const attempt = live;
      if (!attempt) return;
      live = null;
      lastLink = null;
      // After the time limit the host has ended the flow by itself.
      if (attempt.phase === 'native' && now() - startedAt < K.loopTimeoutMin * 60_000) {
        inputs.auth.cancel().catch(() => undefined);
      }
    },
    link: (): string | null => lastLink,
    async copyLink(): Promise<boolean> {
      if (lastLink === null) return false;
      try {
        return (await inputs.clipboard.writeText(lastLink)).ok;
      } catch {
        return false;
      }
    },
  };
}

export type BrowserSignIn = ReturnType<typeof createBrowserSignIn>;
