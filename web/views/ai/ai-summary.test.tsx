// @vitest-environment jsdom
// The week summary card on a real store: the demo summary without a click,
// the last summary per scope from the cache, locked tasks never sent, and
// the AI-off hint.
import { act, cleanup, configure, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { aiProviderMeta } from '../../ai/ai-provider-meta';
import { cachedLockController } from '../../lock/lock-for-platform';
import type { AiWeekInput } from '../../ai/ai-types';
import { testI18n } from '../../ui/kit/kit-test-support';
import { aiCopyOf } from './ai-copy';
import { setTestPin } from './testing/set-test-pin';
import { AiSummaryPanel, askAiSummary } from './AiSummaryPanel';

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

const seed: WriteOp[] = [{ kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } }];
const week = (scope: string | null): AiWeekInput => ({ scope, doneThisWeek: 3, overdue: 1, tasks: [{ id: 't1', title: 'One' }] });
const demoText = 'A steady week';

describe('the week summary card', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  it('shows the last summary of a scope again from the cache, and the demo summary for a new scope', async () => {
    const w = await store.open(seed);
    w.app.settings.set('aiProvider', 'demo');
    const sent: AiWeekInput[] = [];
    const counting = { meta: aiProviderMeta.demo, provider: { summarize: async (input: AiWeekInput) => (sent.push(input), 'Cached week') } };
    await askAiSummary(w.app, counting, week(null), aiCopyOf(testI18n()), () => {});
    expect(sent).toHaveLength(1);
    const view = render(<AppRoot container={w.app}><AiSummaryPanel input={week(null)} /></AppRoot>);
    await screen.findByText('Cached week');
    view.rerender(<AppRoot container={w.app}><AiSummaryPanel input={week('p1')} /></AppRoot>);
    await screen.findByText((text) => text.startsWith(demoText));
    expect(screen.getByText(/Written by Demo \(offline\)/)).toBeTruthy();
    view.rerender(<AppRoot container={w.app}><AiSummaryPanel input={week(null)} /></AppRoot>);
    await screen.findByText('Cached week');
    expect(sent).toHaveLength(1);
  });

  it('never sends the titles of a locked list, even while unlocked, and keeps the counts', async () => {
    const w = await store.open([
      ...seed,
      { kind: 'list.insert', row: { id: 'vault', title: 'Private', order: 1 } },
      { kind: 'task.insert', row: { id: 'hid', title: 'Renew the passport', listId: 'vault', order: 0 } },
      { kind: 'task.insert', row: { id: 'open', title: 'Water plants', listId: 'home', order: 0 } },
      { kind: 'lock.set', entityType: 'list', entityId: 'vault' },
    ], cachedLockController);
    await setTestPin(w.app);
    const sent: AiWeekInput[] = [];
    const counting = { meta: aiProviderMeta.demo, provider: { summarize: async (input: AiWeekInput) => (sent.push(input), 'Week') } };
    const input = { scope: null, doneThisWeek: 2, overdue: 1, tasks: [{ id: 'hid', title: 'Renew the passport' }, { id: 'open', title: 'Water plants' }] };
    await askAiSummary(w.app, counting, input, aiCopyOf(testI18n()), () => {});
    expect(sent).toEqual([{ ...input, tasks: [{ id: 'open', title: 'Water plants' }] }]);
  });

  it('shows the hint and no Refresh while AI is off', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><AiSummaryPanel input={week(null)} /></AppRoot>);
    await screen.findByText('Turn on the AI assistant in Settings to get a weekly summary.');
    expect(screen.queryByRole('button', { name: 'Refresh' })).toBeNull();
    act(() => void w.app.settings.set('aiProvider', 'local'));
    const refresh = await screen.findByRole('button', { name: 'Refresh' });
    act(() => refresh.click());
    await waitFor(() => expect(screen.getByText('Couldn’t create a summary. Try again.')).toBeTruthy());
  });
});
