// The web side of the host's browser sign-in: runs "oauth_flow", relays the
// "oauth:link" event of that flow, and turns the host's error into ours.

export const oauthCommands = { flow: 'oauth_flow', cancel: 'oauth_cancel', linkEvent: 'oauth:link' } as const;

export type OAuthHostCode = 'canceled' | 'timedOut' | 'stateMismatch' | 'failed' | 'network' | 'browserOpenFailed';
export type AuthErrorCode = 'cancelled' | 'timeout' | 'state_mismatch' | 'internal' | 'io_error' | 'no_handler';

// "canceled" keeps a code of its own, so a cancel is never read as a forged callback.
export const oauthHostErrorCodes: Readonly<Record<OAuthHostCode, AuthErrorCode>> = {
  canceled: 'cancelled',
  timedOut: 'timeout',
  stateMismatch: 'state_mismatch',
  failed: 'internal',
  network: 'io_error',
  browserOpenFailed: 'no_handler',
};

export type InlinePage = { readonly lang: string; readonly dir: 'ltr' | 'rtl' };

export type OAuthFlowRequest = {
  readonly authorizeUrl: string;
  readonly tokenUrl: string;
  readonly clientId: string;
  readonly codeVerifier: string;
  readonly state: string;
  readonly issuer: string;
  readonly lang: 'en' | 'ar';
  readonly theme: 'light' | 'dark';
  readonly timeoutMin: number;
  readonly lateGraceMin: number;
  readonly inlinePage: InlinePage;
};

export type SignInConfig = Partial<Record<keyof OAuthFlowRequest, unknown>> & {
  readonly onLink?: (url: string) => void;
  readonly onLaunchFailed?: () => void;
};

export type AuthError = Error & { code: AuthErrorCode; reason: OAuthHostCode | 'internal'; error?: string; requestId?: string };

const text = (v: unknown) => (typeof v === 'string' ? v : '');

export function toOAuthFlowRequest(c: SignInConfig): OAuthFlowRequest {
  const page = c.inlinePage as InlinePage | undefined;
  return {
    authorizeUrl: text(c.authorizeUrl),
    tokenUrl: text(c.tokenUrl),
    clientId: text(c.clientId),
    codeVerifier: text(c.codeVerifier),
    state: text(c.state),
    issuer: text(c.issuer),
    lang: c.lang === 'ar' ? 'ar' : 'en',
    theme: c.theme === 'dark' ? 'dark' : 'light',
    timeoutMin: Number(c.timeoutMin),
    lateGraceMin: Number(c.lateGraceMin),
    inlinePage: page ?? { lang: 'en', dir: 'ltr' },
  };
}

const isHostCode = (v: unknown): v is OAuthHostCode => typeof v === 'string' && Object.hasOwn(oauthHostErrorCodes, v);

export function toAuthError(thrown: unknown): AuthError {
  const o = typeof thrown === 'object' && thrown !== null ? (thrown as Record<string, unknown>) : {};
  const message = typeof o.message === 'string' ? o.message : typeof thrown === 'string' ? thrown : `oauth_flow: ${String(thrown)}`;
  const reason = isHostCode(o.code) ? o.code : 'internal';
  const error = new Error(message, { cause: thrown }) as AuthError;
  error.code = reason === 'internal' ? 'internal' : oauthHostErrorCodes[reason];
  error.reason = reason;
  if (typeof o.error === 'string') error.error = o.error;
  if (typeof o.requestId === 'string') error.requestId = o.requestId;
  return error;
}

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;
type Listen = (event: string, listener: (payload: unknown) => void) => (() => void) | Promise<() => void>;

export function desktopAuthService({ invoke, listen }: { readonly invoke: Invoke; readonly listen: Listen }) {
  async function subscribe(req: OAuthFlowRequest, c: SignInConfig): Promise<() => void> {
    if (typeof c.onLink !== 'function' && typeof c.onLaunchFailed !== 'function') return () => {};
    try {
      return await listen(oauthCommands.linkEvent, (payload) => {
        const p = (typeof payload === 'object' && payload !== null ? payload : {}) as Record<string, unknown>;
        if (p.state !== req.state || typeof p.url !== 'string') return;
        c.onLink?.(p.url);
        if (p.launched === false) c.onLaunchFailed?.();
      });
    } catch {
      // Without the link event the flow still runs; only the copy action misses its link.
      return () => {};
    }
  }
  return {
    available: true as const,
    async signIn(config: SignInConfig): Promise<object> {
      const req = toOAuthFlowRequest(config);
      const unsubscribe = await subscribe(req, config);
      try {
        const result = await invoke(oauthCommands.flow, { req });
        return typeof result === 'object' && result !== null ? result : {};
      } catch (thrown) {
        throw toAuthError(thrown);
      } finally {
        unsubscribe();
      }
    },
    async cancel(): Promise<void> {
      await invoke(oauthCommands.cancel);
    },
  };
}

export type AuthService = Pick<ReturnType<typeof desktopAuthService>, 'signIn' | 'cancel'>;
