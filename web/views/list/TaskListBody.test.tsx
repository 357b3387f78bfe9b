// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState, type ReactElement, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDispatcher } from '../../commands/keyboard/dispatcher';
import { buildShortcutTable } from '../../commands/keyboard/shortcut-table';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { I18nProvider } from '../../app/AppRoot';
import { testI18n } from '../../ui/kit/kit-test-support';
import { createOverlayStack } from '../../ui/overlay/overlay-stack';
import { WindowDispatcherContext } from '../../ui/shell/window-dispatcher';
import { listTreeModel } from './list-tree';
import type { RowActions } from './row-actions';
import { TaskListBody } from './TaskListBody';

const NOW = '2026-03-10T15:00:00.000Z';
type Spec = { id: string; parentId?: string; order?: number; readonly?: boolean; done?: boolean };

function treeOf(specs: readonly Spec[], collapsed: ReadonlySet<string> = new Set()) {
  const model = buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'L' })],
    tasks: specs.map((s, i) => makeTask({
      id: s.id, listId: 'L', title: `Task ${s.id}`, parentId: s.parentId ?? null, order: s.order ?? i,
      ...(s.done ? { status: 'done' as const, completedAt: NOW } : {}),
    })),
  }), { hasPin: false, unlocked: false });
  return listTreeModel({ model, listId: 'L', scope: null, now: NOW, compareTitles: (a, b) => a.localeCompare(b), collapsed });
}

function fakeActions() {
  const ok = () => Promise.resolve({ ok: true as const, result: { patches: [], writes: [], events: [] }, slot: null });
  return {
    toggleDone: vi.fn(() => Promise.resolve()), delete: vi.fn(ok), duplicate: vi.fn(ok), reorder: vi.fn(ok), nest: vi.fn(ok),
    drop: vi.fn(ok), moveTo: vi.fn(), rename: vi.fn(ok), refuse: vi.fn(),
  } satisfies RowActions;
}

const FLAT: Spec[] = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];

function Harness(props: { specs: Spec[]; actions: RowActions; noDrag?: boolean; onToggle?: (id: string) => void }) {
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const [dispatcher] = useState(() => createDispatcher({ table: buildShortcutTable(), layers: createOverlayStack(), singleKeys: () => true }));
  const [detach] = useState(() => dispatcher.attach(document));
  void detach;
  const toggle = (id: string) => {
    props.onToggle?.(id);
    setCollapsed((c) => (c.has(id) ? new Set([...c].filter((x) => x !== id)) : new Set([...c, id])));
  };
  return (
    <WindowDispatcherContext value={dispatcher}>
      <TaskListBody model={treeOf(props.specs, collapsed)} actions={props.actions} listId="L" noDrag={props.noDrag}
        onToggleExpanded={toggle} onOpen={vi.fn()} quickAddId="qa" />
      <input id="qa" aria-label="quick add" />
    </WindowDispatcherContext>
  );
}

const i18n = testI18n();
const wrapper = ({ children }: { children: ReactNode }) => <I18nProvider i18n={i18n}>{children}</I18nProvider>;
const renderKit = (ui: ReactElement) => render(ui, { wrapper });
const u = (text: string) => `\u2068${text}\u2069`;

const row = (id: string) => document.getElementById(`task-${id}`) as HTMLElement;
const press = (key: string, init: KeyboardEventInit = {}) => fireEvent.keyDown(document.activeElement as Element, { key, ...init });

beforeEach(() => {
  for (const politeness of ['polite', 'assertive']) {
    const region = document.createElement('div');
    Object.assign(region, { className: 'sr-only' });
    region.setAttribute('aria-live', politeness);
    region.setAttribute('aria-atomic', 'true');
    document.body.appendChild(region);
  }
});
afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
});

describe('TaskListBody keys', () => {
  it('moves the active row with the arrows, Home and End, keeping one tab stop', () => {
    renderKit(<Harness specs={FLAT} actions={fakeActions()} />);
    expect(screen.getAllByRole('treeitem').map((r) => r.tabIndex)).toEqual([0, -1, -1]);
    act(() => row('a').focus());
    press('ArrowDown');
    expect(document.activeElement).toBe(row('b'));
    press('End');
    expect(document.activeElement).toBe(row('c'));
    press('Home');
    expect(document.activeElement).toBe(row('a'));
    expect(row('a').getAttribute('aria-posinset')).toBe('1');
    expect(row('a').getAttribute('aria-setsize')).toBe('3');
  });

  it('folds with the side arrows and moves to the parent; a collapsed parent takes over from its hidden child', () => {
    const onToggle = vi.fn();
    renderKit(<Harness specs={[{ id: 'p' }, { id: 'k', parentId: 'p' }]} actions={fakeActions()} onToggle={onToggle} />);
    act(() => row('k').focus());
    press('ArrowLeft');
    expect(document.activeElement).toBe(row('p'));
    press('ArrowLeft');
    expect(onToggle).toHaveBeenCalledWith('p');
    expect(document.getElementById('task-k')).toBeNull();
    press('ArrowRight');
    expect(row('k')).not.toBeNull();
  });

  // A row that leaves the list (completed, deleted, moved) hands the focus to its neighbour, not the first row.
  it.each([
    ['the next row', 'c', ['a', 'b', 'd'], 'd'],
    ['the row above at the end', 'd', ['a', 'b', 'c'], 'c'],
  ])('gives the focus of a row that left the list to %s', (_label, gone, left, next) => {
    const specs = (ids: readonly string[]) => ['a', 'b', 'c', 'd'].filter((id) => ids.includes(id)).map((id) => ({ id }));
    const { rerender } = renderKit(<Harness specs={specs(['a', 'b', 'c', 'd'])} actions={fakeActions()} />);
    act(() => row(gone).focus());
    rerender(<Harness specs={specs(left)} actions={fakeActions()} />);
    expect(document.activeElement).toBe(row(next));
  });

  // The open rows and the done group share one active row; neither may take it back from the other.
  it('keeps the focus on the neighbour when a completed row moves to the done group', async () => {
    const specs = (done: readonly string[]) => ['a', 'b', 'c', 'd'].map((id) => ({ id, done: done.includes(id) }));
    const { rerender } = renderKit(<Harness specs={specs(['d'])} actions={fakeActions()} />);
    act(() => row('b').focus());
    rerender(<Harness specs={specs(['b', 'd'])} actions={fakeActions()} />);
    await act(async () => {});
    expect(document.activeElement).toBe(row('c'));
    expect(row('c').tabIndex).toBe(0);
  });

  it('completes with X, moves down with Alt+↓ and says where the row went', async () => {
    const actions = fakeActions();
    const { rerender } = renderKit(<Harness specs={FLAT} actions={actions} />);
    act(() => row('a').focus());
    press('x', { code: 'KeyX' });
    expect(actions.toggleDone).toHaveBeenCalledWith('a');
    press('ArrowDown', { altKey: true });
    expect(actions.reorder).toHaveBeenCalledWith('a', 'down');
    rerender(<Harness specs={[{ id: 'b', order: 0 }, { id: 'a', order: 1 }, { id: 'c', order: 2 }]} actions={actions} />);
    await waitFor(() => expect(document.querySelector('[aria-live="polite"]')?.textContent).toBe(`${u('Task a')}, position 2 of 3`));
  });

  it('indents only under a sibling above, and never outdents a top-level row', () => {
    const actions = fakeActions();
    renderKit(<Harness specs={FLAT} actions={actions} />);
    act(() => row('a').focus());
    press(']', { ctrlKey: true, code: 'BracketRight' });
    press('[', { ctrlKey: true, code: 'BracketLeft' });
    expect(actions.nest).not.toHaveBeenCalled();
    act(() => row('b').focus());
    press(']', { ctrlKey: true, code: 'BracketRight' });
    expect(actions.nest).toHaveBeenCalledWith('b', false);
  });

  it('refuses reorder and nest in a sorted list with its reason', () => {
    const actions = fakeActions();
    renderKit(<Harness specs={FLAT} actions={actions} noDrag />);
    act(() => row('b').focus());
    press('ArrowUp', { altKey: true });
    expect(actions.refuse).toHaveBeenCalledWith('ws.sortedNoDrag');
    expect(actions.reorder).not.toHaveBeenCalled();
  });

  it('moves focus to the quick-add field when the last row is deleted', async () => {
    const actions = fakeActions();
    const { rerender } = renderKit(<Harness specs={[{ id: 'a' }]} actions={actions} />);
    act(() => row('a').focus());
    press('Delete');
    expect(actions.delete).toHaveBeenCalledWith('a');
    rerender(<Harness specs={[]} actions={actions} />);
    await waitFor(() => expect(document.activeElement?.id).toBe('qa'));
  });

  it('opens the row menu with Shift+F10, named after the task', () => {
    renderKit(<Harness specs={FLAT} actions={fakeActions()} />);
    act(() => row('b').focus());
    press('F10', { shiftKey: true });
    expect(screen.getByRole('menu').getAttribute('aria-label')).toBe(`Actions for “${u('Task b')}”`);
  });
});

describe('inline rename', () => {
  const start = (actions: RowActions) => {
    renderKit(<Harness specs={FLAT} actions={actions} />);
    act(() => row('b').focus());
    press('F2');
    return screen.getByRole('textbox', { name: 'Rename' }) as HTMLInputElement;
  };

  it('commits once on Enter, even when the field then loses focus', () => {
    const actions = fakeActions();
    const field = start(actions);
    fireEvent.change(field, { target: { value: '  Pay rent \n' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.blur(field);
    expect(actions.rename).toHaveBeenCalledTimes(1);
    expect(actions.rename).toHaveBeenCalledWith('b', 'Pay rent');
  });

  it.each([
    ['Escape', (f: HTMLInputElement) => { fireEvent.change(f, { target: { value: 'New' } }); fireEvent.keyDown(f, { key: 'Escape' }); }],
    ['a blank value', (f: HTMLInputElement) => { fireEvent.change(f, { target: { value: '   ' } }); fireEvent.blur(f); }],
    ['a composing Enter', (f: HTMLInputElement) => { fireEvent.change(f, { target: { value: 'New' } }); fireEvent.keyDown(f, { key: 'Enter', keyCode: 229 }); }],
  ])('sends nothing for %s', (_label, act) => {
    const actions = fakeActions();
    act(start(actions));
    expect(actions.rename).not.toHaveBeenCalled();
  });
});
