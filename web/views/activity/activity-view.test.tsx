// @vitest-environment jsdom
// The activity feed on a real store: runs fold, Page Down walks the entries,
// a chip filters and is kept, and records with unknown kinds never show.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';
import { readViewPrefs } from '../../store/view-prefs';
import { chosenChips, toggledChips } from './activity-prefs';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const minutesAgo = (n: number) => new Date(Date.now() - n * 60_000).toISOString();
const event = (id: string, kind: string, taskId: string, at: string, payload: unknown = {}): WriteOp =>
  ({ kind: 'event.append', row: { id, at, entityType: 'task', entityId: taskId, taskId, kind, payload } }) as WriteOp;

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Alpha', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Beta', order: 1 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  event('e1', 'edited', 'a', minutesAgo(3), { field: 'title', to: 'x' }),
  event('e2', 'edited', 'a', minutesAgo(4), { field: 'notes', to: 'y' }),
  event('e3', 'edited', 'a', minutesAgo(5), { field: 'effort', to: 2 }),
  event('e4', 'done', 'b', minutesAgo(6)),
  event('e5', 'commentAdded', 'b', minutesAgo(7), { text: 'Looks good' }),
  event('e6', 'somethingNew', 'b', minutesAgo(8)),
] as WriteOp[];

const entries = () => [...document.querySelectorAll('.feed .act-entry')].map((e) => e.textContent ?? '');

describe('the activity feed', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function open() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.navigate({ view: 'activity' }));
    await waitFor(() => expect(entries().length).toBeGreaterThan(0));
    return w;
  }

  it('folds a run of three edits, walks entries with Page Down and never shows an unknown kind', async () => {
    await open();
    // The feed may paint its first rows before the run has folded.
    await waitFor(() => {
      expect(entries()).toHaveLength(3);
      expect(entries()[0]).toMatch(/3 changes to Alpha/);
      expect(entries()[2]).toMatch(/commented/);
      expect(document.querySelector('.feed')?.textContent).toContain('Looks good');
    });
    const first = document.querySelector('.feed .act-entry') as HTMLElement;
    first.focus();
    fireEvent.keyDown(first, { key: 'PageDown' });
    expect(document.activeElement?.textContent).toMatch(/Beta/);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'PageDown' });
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'PageDown' });
    expect(document.activeElement?.textContent).toMatch(/commented/);
    fireEvent.keyDown(document.activeElement as HTMLElement, { key: 'PageUp' });
    expect(document.activeElement?.textContent).toMatch(/Beta/);
    fireEvent.keyDown(first, { key: 'ArrowRight' });
    await waitFor(() => expect(document.querySelectorAll('.act-fold__items .activity-item')).toHaveLength(3));
  });

  it('filters by a chip, keeps the choice, and shows the filtered-empty message when nothing matches', async () => {
    const { app } = await open();
    fireEvent.click(await screen.findByRole('button', { name: 'Status' }));
    await waitFor(() => expect(entries()).toHaveLength(1));
    expect(entries()[0]).toMatch(/Beta/);
    expect(readViewPrefs(app.platform.storage, app.source.id, 'activity')).toEqual({ filter: 'status' });
    expect(app.router.current).toMatchObject({ options: { activity: { filter: ['status'] } } });
    fireEvent.click(screen.getByRole('button', { name: 'Status' }));
    fireEvent.click(screen.getByRole('button', { name: 'Created and deleted' }));
    await waitFor(() => expect(screen.getByText('Nothing matches these filters')).toBeTruthy());
  });
});

describe('activity chips', () => {
  it.each([
    ['the route wins over the store', 'time', 'status', ['time']],
    ['the store when the route names none', undefined, 'lists,comments', ['lists', 'comments']],
    ['a stored value of the wrong type means all', undefined, { filter: 1 }, []],
    ['an unknown stored chip is dropped', undefined, 'status,bogus', ['status']],
  ] as const)('%s', (_label, routed, stored, chips) => {
    expect(chosenChips(routed, stored)).toEqual(chips);
  });

  it.each([
    [['status'], 'time', ['status', 'time']],
    [['status', 'time'], 'status', ['time']],
    [['comments'], 'status', ['status', 'comments']],
    [['time'], 'all', []],
  ] as const)('from %j choosing %s gives %j', (from, chosen, to) => {
    expect(toggledChips(from, chosen)).toEqual(to);
  });
});
