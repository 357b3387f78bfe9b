// @vitest-environment jsdom
// The title bar's account chip over the window's real account store, with
// the account API answered by a loopback front.
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot, useApp } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { accountChip, accountChipIdentity } from '../../accounts/account-chip';
import { makeUser } from '../../accounts/testing-accounts';
import { memorySecrets } from '../../accounts/testing-secrets';
import { useFront } from '../../accounts/testing-server';
import { createTokenStore } from '../../accounts/token-store';
import { useUiState } from '../../ui/shell/app-hooks';
import { useAccountChip } from './account-hooks';

afterEach(cleanup);
const frontOf = useFront();

function Chip() {
  const app = useApp();
  const chip = accountChip(app.source.kind, accountChipIdentity(useAccountChip(app, useUiState(app))));
  return <output>{chip.signedIn ? `${chip.name}|${chip.person?.initials ?? '-'}` : 'out'}</output>;
}

const jwt = (payload: object) => `h.${Buffer.from(JSON.stringify(payload)).toString('base64url')}.s`;

describe('useAccountChip', () => {
  it('fills the chip at the first sync after a sign-in', async () => {
    frontOf().route = ({ path }) => (path === '/api/auth/me' ? { status: 200, body: makeUser({ id: 'u7', displayName: 'Ana Lima' }) } : null);
    const bare = bareApp('main', {
      invoke: async (command) => (command === 'plugin:nivora-db|journal_read' ? [] : null),
      source: { kind: 'server', id: 'ds_c1', label: 'Team', url: frontOf().url },
    });
    const { secrets: memory, values } = memorySecrets();
    const secrets = { ...memory, names: async (prefix = '') => [...values.keys()].filter((n) => n.startsWith(prefix)) };
    const app = Object.assign(bare, { platform: Object.assign(bare.platform, { secrets, fetch: globalThis.fetch }) });
    render(<AppRoot container={app}><Chip /></AppRoot>);
    // Nobody is signed in yet: the chip stays empty.
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('|-'));
    await createTokenStore({ secrets, clock: app.platform.clock }).save('ds_c1', { access_token: jwt({ sub: 'u7', username: 'ana' }), refresh_token: 'r' });
    act(() => app.ui.patch({ sync: 'syncing' }));
    act(() => app.ui.patch({ sync: 'synced' }));
    await waitFor(() => expect(screen.getByRole('status').textContent).toBe('Ana Lima|AL'));
    app.disposeAll();
  });
});
