// @vitest-environment jsdom
// The editor's AI card on a real store: demo sub-tasks added with the focus
// on the first new one, a priority applied, and a request cancelled with its
// late answer ignored and the focus back on the button that started it.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';
import { aiTaskWritable } from '../../ai/ai-context';
import { aiProviderMeta } from '../../ai/ai-provider-meta';
import type { AiProviderChoice, AiSubtaskSuggestion } from '../../ai/ai-types';
import { cachedLockController } from '../../lock/lock-for-platform';
import { testI18n } from '../../ui/kit/kit-test-support';
import { aiCopyOf } from './ai-copy';
import { setTestPin } from './testing/set-test-pin';
import { aiSessionOf, runAiSuggestion } from './ai-session';

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Call the client', order: 0 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
];

describe('the editor AI card', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function editor(provider: string) {
    const w = await store.open(seed);
    w.app.settings.set('aiProvider', provider);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.openTask('a'));
    await screen.findByRole('heading', { name: 'AI assistant' });
    return w;
  }

  it('is absent while AI is off', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    act(() => w.app.router.openTask('a'));
    await screen.findByRole('textbox', { name: 'Task title' });
    expect(document.getElementById('sec-ai')).toBeNull();
  });

  it('adds two of three demo sub-tasks and focuses the first new one', async () => {
    const w = await editor('demo');
    fireEvent.click(screen.getByRole('button', { name: 'Suggest sub-tasks' }));
    const group = await screen.findByRole('group', { name: 'Suggested sub-tasks' });
    await waitFor(() => expect(document.activeElement?.id).toBe('h-aisub'));
    const boxes = [...group.querySelectorAll('[role="checkbox"]')].map((b) => b.getAttribute('aria-checked'));
    expect(boxes).toEqual(['true', 'true', 'false']);
    fireEvent.click(screen.getByRole('button', { name: 'Add 2 sub-tasks' }));
    const rows = async () => (await w.executor.select("SELECT id, title FROM tasks WHERE parent_id = 'a' ORDER BY \"order\""));
    await waitFor(async () => expect((await rows()).map((r) => r.title)).toEqual(['Plan: Call the client', 'Do: Call the client']));
    const first = (await rows())[0]?.id as string;
    await waitFor(() => expect(document.activeElement?.closest('[data-task-id]')?.getAttribute('data-task-id')).toBe(first));
    expect(screen.queryByRole('group', { name: 'Suggested sub-tasks' })).toBeNull();
  });

  it('applies a suggested priority', async () => {
    const w = await editor('demo');
    fireEvent.click(screen.getByRole('button', { name: 'Suggest priority' }));
    await screen.findByText('Its title suggests it matters a lot.');
    await waitFor(() => expect(document.activeElement?.classList.contains('ai-suggest__title')).toBe(true));
    fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    await waitFor(async () => expect(await w.executor.select("SELECT importance, urgency FROM tasks WHERE id = 'a'")).toEqual([{ importance: 'high', urgency: 'high' }]));
  });

  const shareHomeToView = (w: Awaited<ReturnType<typeof editor>>) => w.executor.execute(
    "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('s1', 'list', 'home', 'Shared', 'viewer', 'active', 'user_owner', '2026-03-01T10:00:00.000Z')",
  );

  it('drops the suggestions of a task whose list became view-only', async () => {
    const w = await editor('demo');
    fireEvent.click(screen.getByRole('button', { name: 'Suggest sub-tasks' }));
    await screen.findByRole('group', { name: 'Suggested sub-tasks' });
    await shareHomeToView(w);
    await act(() => w.app.readModel.load());
    expect(screen.queryByRole('group', { name: 'Suggested sub-tasks' })).toBeNull();
  });

  it('refuses an Add pressed as the list turns view-only, with the failure toast', async () => {
    const w = await editor('demo');
    fireEvent.click(screen.getByRole('button', { name: 'Suggest sub-tasks' }));
    const add = await screen.findByRole('button', { name: 'Add 2 sub-tasks' });
    await shareHomeToView(w);
    // The press lands as the model turns, before the screen draws it.
    const off = w.app.readModel.store.subscribe(({ model }) => {
      if (!model || aiTaskWritable(model, 'a')) return;
      off();
      fireEvent.click(add);
    });
    await act(() => w.app.readModel.load());
    await screen.findByText('Couldn’t save “Call the client”. Your change is kept here. Try again.');
    expect(await w.executor.select("SELECT id FROM tasks WHERE parent_id = 'a'")).toEqual([]);
  });

  it('cancels a running request, ignores its late answer and focuses the button that started it', async () => {
    const w = await editor('demo');
    let answer: (list: AiSubtaskSuggestion[]) => void = () => {};
    const slow: AiProviderChoice = { meta: aiProviderMeta.demo, provider: { suggestSubtasks: () => new Promise((done) => (answer = done)) } };
    const snapshot = { id: 'a', title: 'Call the client', notes: null, importance: 'none', urgency: 'none', quadrant: 'none', due: null, readonly: false } as const;
    act(() => runAiSuggestion(w.app, snapshot, slow, 'subtasks', aiCopyOf(testI18n())));
    const cancel = await screen.findByRole('button', { name: 'Cancel' });
    await waitFor(() => expect(document.activeElement).toBe(cancel));
    fireEvent.click(cancel);
    await waitFor(() => expect(document.activeElement?.textContent).toBe('Suggest sub-tasks'));
    await act(async () => answer([{ title: 'Late', preselected: true }]));
    expect(aiSessionOf(w.app, 'a')).toMatchObject({ phase: 'idle', results: null });
  });

  it('sends nothing for a task of a locked list to a provider that needs consent', async () => {
    const w = await store.open([
      ...seed,
      { kind: 'list.insert', row: { id: 'vault', title: 'Private', order: 1 } },
      { kind: 'task.insert', row: { id: 'hid', listId: 'vault', title: 'Renew the passport', order: 0 } },
      { kind: 'task.setLists', taskId: 'hid', listIds: ['vault'] },
      { kind: 'lock.set', entityType: 'list', entityId: 'vault' },
    ], cachedLockController);
    await setTestPin(w.app);
    let asked = 0;
    const cloud: AiProviderChoice = {
      meta: { ...aiProviderMeta.cloud, availability: 'available' },
      provider: { suggestSubtasks: async () => (asked += 1, []) },
    };
    const snapshot = { id: 'hid', title: 'Renew the passport', notes: null, importance: 'none', urgency: 'none', quadrant: 'none', due: null, readonly: false } as const;
    runAiSuggestion(w.app, snapshot, cloud, 'subtasks', aiCopyOf(testI18n()));
    expect(aiSessionOf(w.app, 'hid')).toMatchObject({ phase: 'locked', cap: 'subtasks', focus: { to: 'retry' } });
    expect(asked).toBe(0);
  });
});
