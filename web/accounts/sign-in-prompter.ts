// What the interface does when a source's session can no longer be refreshed:
// reopen the sign-in dialog, or show a banner when another overlay is open.

export type SignInTarget = { readonly sourceId: string; readonly origin: string };
export type PromptedSource = { readonly kind: 'online' | 'server'; readonly email: string | null; readonly target?: SignInTarget };

type UiPort = {
  get(): { readonly overlay: unknown };
  patch(patch: { overlay?: Readonly<Record<string, unknown>> | null; sync?: string }): void;
};
type FeedbackPort = {
  banner(kind: string, message: { key: string; action?: { labelKey: string; run: () => void } }): void;
  clearBanner(kind: string): void;
};

export function signInOverlayFor(src: 'online' | 'server', email: string | null, target?: SignInTarget) {
  return {
    type: 'signIn', step: 'password', src, expired: true,
    ...(email === null ? {} : { email }),
    ...(target ? { sourceId: target.sourceId, origin: target.origin } : {}),
  };
}

export function createSignInPrompter({ ui, feedback, sourceOf }: {
  readonly ui: UiPort;
  readonly feedback: FeedbackPort;
  readonly sourceOf: (sourceId: string) => PromptedSource;
}) {
  const open = (sourceId: string) => {
    const s = sourceOf(sourceId);
    ui.patch({ sync: 'signin', overlay: signInOverlayFor(s.kind, s.email, s.target) });
  };
  const showBanner = (sourceId: string) => {
    ui.patch({ sync: 'signin' });
    feedback.banner('signInToSync', { key: 'banner.signInToSync', action: { labelKey: 'acct.signIn', run: () => open(sourceId) } });
  };
  return {
    refreshRejected(sourceId: string): void {
      if (ui.get().overlay) showBanner(sourceId);
      else open(sourceId);
    },
    dismissed(sourceId: string, expired: boolean): void {
      if (expired) showBanner(sourceId);
    },
    signedIn(): void {
      feedback.clearBanner('signInToSync');
      ui.patch({ sync: 'syncing' });
    },
  };
}

export type SignInPrompter = ReturnType<typeof createSignInPrompter>;
