// @vitest-environment jsdom
// The list page's quick-add bar on a real store: a draft per list that is
// mirrored into the switch drafts, and a preview mark that belongs to one list.
import { act, cleanup, configure, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'work', title: 'Work', order: 1 } },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const field = () => document.querySelector('.ws-list .quick-add__input') as HTMLInputElement | null;
const previewBusy = () => document.querySelector('.ws-list .qa-preview')?.getAttribute('aria-busy') ?? null;

describe('the list page\'s quick-add bar', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function listPage(before?: (app: Awaited<ReturnType<typeof store.open>>['app']) => void) {
    const w = await store.open(seed);
    before?.(w.app);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'workspace', list: 'home' }));
    await waitFor(() => expect(field()).not.toBeNull(), { timeout: 30_000 });
    return w;
  }
  const showList = (w: Awaited<ReturnType<typeof listPage>>, list: string) => act(() => w.app.router.navigate({ view: 'workspace', list }));

  it('keeps a draft per list, mirrors it into the switch drafts and drops the preview mark on a switch', async () => {
    const w = await listPage();
    const drafts = switchDraftsOf(w.app);
    // On a busy machine the page may still be settling its list when the field first shows: type again until it keeps.
    await waitFor(() => {
      fireEvent.change(field() as HTMLInputElement, { target: { value: 'Call Sam tomorrow' } });
      expect(drafts.get('quickAdd', 'home')).toBe('Call Sam tomorrow');
    });
    expect(previewBusy()).toBe('true');
    showList(w, 'work');
    await waitFor(() => expect(field()?.value).toBe(''));
    // The mark was for the other list's text.
    expect(previewBusy()).toBeNull();
    showList(w, 'home');
    await waitFor(() => expect(field()?.value).toBe('Call Sam tomorrow'));
    fireEvent.change(field() as HTMLInputElement, { target: { value: '' } });
    expect(drafts.get('quickAdd', 'home')).toBeNull();
  });

  it('starts from the switch drafts\' text that a data-source switch handed over', async () => {
    await listPage((app) => switchDraftsOf(app).set('quickAdd', 'home', 'Water the plants'));
    await waitFor(() => expect(field()?.value).toBe('Water the plants'));
  });
});
