// @vitest-environment jsdom
// The shell's content and overlays through the component registry: members in
// a suspense boundary, stand-ins for members not built, overlays mounted late.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import type { WriteOp } from '../../commands/store-shapes';
import { appsOnStore } from '../../app/testing/app-on-store';
import { shareEndedReasonsOf } from '../../sync/share/share-ended-reasons';
import { ShellContent } from '../ShellContent';
import { componentRegistry, lazyMember, type ComponentRegistry } from './component-registry';
import { RegistryOverlays } from './RegistryOverlays';

const seed: WriteOp[] = [{ kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } }];

afterEach(cleanup);

/** A member whose code arrives when the test says so. */
function deferredMember(render: (props: Record<string, unknown>) => React.ReactNode) {
  let release: () => void = () => {};
  const gate = new Promise<void>((resolve) => (release = resolve));
  const member = lazyMember(() => gate.then(() => ({ Page: (props: Record<string, unknown>) => <>{render(props)}</> })), (m) => m.Page);
  return { member, release };
}

describe('the component registry in the shell', () => {
  const store = appsOnStore();

  it('shows a list page member with its list after a skeleton, and the stand-in for members not built', async () => {
    const { app } = await store.open(seed);
    await app.readModel.load();
    const page = deferredMember((p) => <p>list page {String(p.listId)}</p>);
    const registry: ComponentRegistry = { ...componentRegistry, workspace: { ListPage: page.member, ResultsPage: null, SmartListPage: null } };
    render(<AppRoot container={app}><ShellContent registry={registry} /></AppRoot>);
    act(() => app.router.navigate({ view: 'workspace', list: 'home' }));
    expect(document.querySelectorAll('.skeleton-row')).toHaveLength(8);
    await act(async () => page.release());
    expect(await screen.findByText('list page home')).toBeTruthy();
    act(() => app.router.navigate({ view: 'workspace', list: 'all' }));
    expect(screen.queryByText(/list page/)).toBeNull();
    expect(screen.getByRole('heading', { level: 1 })).toBeTruthy();
  });

  // The share publisher records why a shared list left the device before the read model drops it.
  it.each([
    ['the owner stopped sharing', 'stopped', 'You no longer have access to this list', 'Its owner stopped sharing it with you.'],
    ['the user was removed', 'removed', 'You no longer have access to this list', null],
    ['the list was deleted', null, null, null],
  ] as const)('a route to a list that left the device: %s', async (_name, reason, title, body) => {
    const { app } = await store.open(seed);
    await app.readModel.load();
    if (reason) shareEndedReasonsOf(app).set('gone', reason);
    render(<AppRoot container={app}><ShellContent /></AppRoot>);
    act(() => app.router.navigate({ view: 'workspace', list: 'gone' }));
    const heading = title === null ? null : await screen.findByText(title, undefined, { timeout: 8000 });
    expect(heading?.textContent ?? null).toBe(title);
    expect(screen.queryByText('Its owner stopped sharing it with you.')?.textContent ?? null).toBe(body);
    if (title === null) await screen.findByRole('heading', { level: 1, name: 'All lists' }, { timeout: 8000 });
  }, 20000); // the whole list page loads from a real store, slow on a busy machine

  it('keeps the empty frame for a view without a member, and the not-found page', async () => {
    const { app } = await store.open(seed);
    const withoutBoard: ComponentRegistry = { ...componentRegistry, views: { ...componentRegistry.views, Board: null } };
    render(<AppRoot container={app}><ShellContent registry={withoutBoard} /></AppRoot>);
    act(() => app.router.navigate({ view: 'board' }));
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Board');
    act(() => app.router.navigate({ view: 'notFound', path: '/nowhere' }));
    act(() => screen.getByRole('button', { name: 'Go to Upcoming' }).click());
    expect(app.router.current.view).toBe('upcoming');
    act(() => app.ui.patch({ crash: 'section' }));
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });

  it('mounts the overlays only once an overlay opened, and keeps them', async () => {
    const { app } = await store.open(seed);
    const overlay = deferredMember(() => <div data-testid="licences" />);
    const registry: ComponentRegistry = { ...componentRegistry, overlays: { ...componentRegistry.overlays, LicencesOverlay: overlay.member } };
    overlay.release();
    render(<AppRoot container={app}><RegistryOverlays registry={registry} /></AppRoot>);
    await act(async () => {});
    expect(screen.queryByTestId('licences')).toBeNull();
    act(() => app.ui.patch({ overlay: { type: 'shortcuts' } }));
    // The other overlays load their code beside it; a busy machine takes a while.
    expect(await screen.findByTestId('licences', {}, { timeout: 10_000 })).toBeTruthy();
    act(() => app.ui.patch({ overlay: null }));
    expect(screen.getByTestId('licences')).toBeTruthy();
  });

  // These used to live only inside their settings pages: the registry draws them wherever the overlay asks.
  it.each([
    ['licences', { type: 'licences' }, 'Open-source licenses'],
    ['what\'s new', { type: 'whatsNew', channel: 'desktop' }, 'What’s new'],
  ])('draws the %s dialog from the registry alone', async (_label, overlay, name) => {
    const { app } = await store.open(seed);
    render(<AppRoot container={app}><RegistryOverlays /></AppRoot>);
    act(() => app.ui.patch({ overlay }));
    expect(await screen.findByRole('dialog', { name }, { timeout: 10_000 })).toBeTruthy();
  });
});
