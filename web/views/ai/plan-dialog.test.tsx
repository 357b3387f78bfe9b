// @vitest-environment jsdom
// The plan dialog in the main window on a real store: the form's bad input,
// the phase each provider setting ends in, and a demo plan reviewed, mapped
// to an existing list, saved as one write and undone.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';
import { aiPlanSession, openAiPlan } from './plan-session';

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'errands', title: 'Errands', order: 1 } },
];

describe('the plan dialog', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function dialog(provider: string, goal: string) {
    const w = await store.open(seed);
    w.app.settings.set('aiProvider', provider);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    await waitFor(() => expect(w.app.readModel.store.getState().loaded).toBe(true));
    act(() => openAiPlan(w.app, goal));
    await screen.findByRole('dialog', { name: 'Plan with AI' });
    const phase = () => aiPlanSession(w.app).session.phase;
    return { ...w, phase };
  }
  const make = () => fireEvent.click(screen.getByRole('button', { name: 'Make a plan' }));
  const finishBy = () => screen.getByPlaceholderText('2026-12-01');

  it('cuts a pasted goal to 2000 characters and refuses bad finish-by dates without asking', async () => {
    const w = await dialog('demo', 'x'.repeat(2100));
    expect(aiPlanSession(w.app).session.goal).toHaveLength(2000);
    for (const bad of ['2026-13-01', '2026-02-30', '2000-01-01']) {
      fireEvent.change(finishBy(), { target: { value: bad } });
      make();
      expect(w.phase()).toBe('input');
      expect(screen.getByRole('dialog').textContent).toContain('Enter a date from today on, like 2026-12-01.');
    }
    fireEvent.change(screen.getByRole('textbox', { name: /What do you want to plan/ }), { target: { value: '   ' } });
    fireEvent.change(finishBy(), { target: { value: '' } });
    make();
    expect(screen.getByRole('dialog').textContent).toContain('Describe a goal first.');
    expect(w.phase()).toBe('input');
  });

  it.each([
    ['local', 'notConfigured', 'doesn’t have AI turned on'],
    ['demo', 'review', 'Choose what to keep'],
  ])('with the %s provider a plan ends in %s', async (provider, phase, text) => {
    const w = await dialog(provider, 'Move flat');
    make();
    await waitFor(() => expect(w.phase()).toBe(phase));
    expect(screen.getByRole('dialog').textContent).toContain(text);
  });

  it('saves a reviewed demo plan into an existing list as one write and undoes it', async () => {
    const w = await dialog('demo', 'Move flat');
    make();
    await screen.findByRole('tree', { name: 'Choose what to keep' });
    fireEvent.change(screen.getByRole('combobox', { name: 'List for \u2068Move flat\u2069' }), { target: { value: 'errands' } });
    // Escape in a task's edit panel closes the panel, not the dialog.
    fireEvent.click(screen.getByRole('button', { name: 'Edit \u2068Plan: Move flat\u2069' }));
    fireEvent.keyDown(await screen.findByRole('textbox', { name: 'Task title' }), { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('group', { name: 'Edit \u2068Plan: Move flat\u2069' })).toBeNull());
    expect(screen.getByRole('dialog', { name: 'Plan with AI' })).toBeTruthy();
    const rows = screen.getAllByRole('treeitem');
    fireEvent.keyDown(rows.at(-1) as HTMLElement, { key: ' ' });
    fireEvent.click(screen.getByRole('button', { name: 'Add 2 tasks' }));
    await waitFor(() => expect(w.phase()).toBe('saved'));
    const titles = async () => (await w.executor.select("SELECT t.title FROM tasks t WHERE t.deleted_at IS NULL AND t.list_id = 'errands' ORDER BY t.title")).map((r) => r.title);
    expect(await titles()).toEqual(['Do: Move flat', 'Plan: Move flat']);
    expect(await w.executor.select('SELECT count(*) AS n FROM lists WHERE deleted_at IS NULL')).toEqual([{ n: 2 }]);
    expect(screen.getByRole('button', { name: 'Open Errands' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Undo plan' }));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Plan with AI' })).toBeNull());
    await waitFor(async () => expect(await titles()).toEqual([]));
  });
});
