import { describe, expect, it, vi } from 'vitest';
import { createSignInPrompter, signInOverlayFor } from './sign-in-prompter';

function prompter(overlay: unknown) {
  const state: { overlay: unknown; sync?: string } = { overlay };
  const ui = { get: () => state as { overlay: unknown }, patch: vi.fn((p: object) => Object.assign(state, p)) };
  const feedback = { banner: vi.fn(), clearBanner: vi.fn() };
  const p = createSignInPrompter({
    ui, feedback, sourceOf: () => ({ kind: 'server', email: 'ana@example.com', target: { sourceId: 's1', origin: 'https://s.example' } }),
  });
  return { p, ui, feedback, state };
}

describe('createSignInPrompter', () => {
  it('reopens the dialog for the same source and address when nothing else is open', () => {
    const t = prompter(null);
    t.p.refreshRejected('s1');
    expect(t.state).toEqual({
      sync: 'signin',
      overlay: { type: 'signIn', step: 'password', src: 'server', expired: true, email: 'ana@example.com', sourceId: 's1', origin: 'https://s.example' },
    });
  });

  it('shows a banner over another overlay, whose action opens the dialog', () => {
    const t = prompter({ type: 'shortcuts' });
    t.p.refreshRejected('s1');
    expect(t.state.overlay).toEqual({ type: 'shortcuts' });
    const [kind, message] = t.feedback.banner.mock.calls[0] as [string, { key: string; action: { run: () => void } }];
    expect([kind, message.key]).toEqual(['signInToSync', 'banner.signInToSync']);
    message.action.run();
    expect(t.state.overlay).toMatchObject({ type: 'signIn', expired: true });
  });

  it.each([[true, 1], [false, 0]])('a dismissed dialog with expired %s shows %d banners', (expired, banners) => {
    const t = prompter(null);
    t.p.dismissed('s1', expired);
    expect(t.feedback.banner).toHaveBeenCalledTimes(banners);
  });

  it('leaves out an unknown e-mail and target', () => {
    expect(signInOverlayFor('online', null)).toEqual({ type: 'signIn', step: 'password', src: 'online', expired: true });
  });
});
