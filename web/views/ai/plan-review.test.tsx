// @vitest-environment jsdom
// The plan review tree under a real language object: arrow keys in both
// directions, Space ticks, Enter edits, and the edit panel's date rules.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderKit } from '../../ui/kit/kit-test-support';
import { AiPlanReview } from './AiPlanReview';
import { planReviewDraftOf, type PlanAnswerTask, type PlanDraft } from './plan-draft';

afterEach(cleanup);

const task = (ref: string, listRef: string, parentRef: string | null = null): PlanAnswerTask => ({
  ref, title: `Task ${ref}`, notes: null, importance: 'none', urgency: 'none', due: null, start: null, estimateMinutes: null, listRef, parentRef,
});
const names = { lists: [{ id: 'list_a', name: 'Errands' }, { id: 'list_b', name: '\u202Eevil' }], projects: [] };
const start = planReviewDraftOf({
  projects: [{ ref: 'p1', name: 'Move', isNew: true }],
  lists: [{ ref: 'l1', name: 'Packing', isNew: true, projectRef: 'p1' }],
  tasks: [task('t1', 'l1'), task('t2', 'l1', 't1'), task('t3', 'l1')],
}, names);

let latest: PlanDraft = start;
function Host() {
  const [draft, setDraft] = useState(start);
  const [editing, setEditing] = useState<string | null>(null);
  latest = draft;
  return <AiPlanReview draft={draft} editing={editing} names={names} today="2026-03-10" provider="Demo" saveFailed={false}
    onChange={setDraft} onEdit={setEditing} />;
}

const focusedKey = () => document.activeElement?.getAttribute('data-key');
const row = (key: string) => document.querySelector(`[data-key="${key}"]`) as HTMLElement;
const press = (key: string) => fireEvent.keyDown(document.activeElement as HTMLElement, { key });

describe('the plan review tree', () => {
  it.each([
    ['en', ['ArrowDown', 'ArrowDown', 'ArrowRight'], 't:t2'],
    ['en', ['End', 'ArrowLeft'], 'l:l1'],
    ['en', ['ArrowRight', 'ArrowRight', 'ArrowLeft', 'Home'], 'p:p1'],
    ['en', ['End', 'ArrowRight'], 't:t3'],
    ['ar', ['ArrowDown', 'ArrowDown', 'ArrowLeft'], 't:t2'],
    ['ar', ['ArrowDown', 'ArrowDown', 'ArrowRight'], 'l:l1'],
  ] as const)('in %s, keys %j end on %s', (lang, keys, end) => {
    renderKit(<Host />, lang);
    act(() => row('p:p1').focus());
    for (const key of keys) press(key);
    expect(focusedKey()).toBe(end);
    expect(row(end).getAttribute('aria-selected')).toBe('true');
    expect(row(end).tabIndex).toBe(0);
  });

  it('unticks a subtree with Space and ticks the way up again from a subtask', () => {
    renderKit(<Host />);
    act(() => row('l:l1').focus());
    press(' ');
    expect(['p:p1', 'l:l1', 't:t1', 't:t2', 't:t3'].map((k) => row(k).getAttribute('aria-checked'))).toEqual(['true', 'false', 'false', 'false', 'false']);
    act(() => row('t:t2').focus());
    press(' ');
    expect(latest.tasks.map((t) => t.picked)).toEqual([true, true, false]);
    expect(latest.lists[0]?.picked).toBe(true);
  });

  it('opens the edit panel with Enter, refuses a past date, and Escape gives the focus back to the row', () => {
    renderKit(<Host />);
    act(() => row('t:t3').focus());
    press('Enter');
    const panel = screen.getByRole('group', { name: 'Edit \u2068Task t3\u2069' });
    expect(document.activeElement?.tagName).toBe('INPUT');
    const due = screen.getByPlaceholderText('2026-12-01');
    fireEvent.change(due, { target: { value: '2026-03-09' } });
    expect(panel.textContent).toContain('Enter a date from today on');
    expect(latest.tasks[2]?.due).toBeNull();
    fireEvent.change(due, { target: { value: ' 2026-03-10 ' } });
    expect(latest.tasks[2]?.due).toBe('2026-03-10');
    fireEvent.keyDown(due, { key: 'Escape' });
    expect(screen.queryByRole('group', { name: 'Edit \u2068Task t3\u2069' })).toBeNull();
    expect(focusedKey()).toBe('t:t3');
  });

  it('maps a list to an existing one through its choice', () => {
    renderKit(<Host />);
    fireEvent.change(screen.getByRole('combobox', { name: 'List for \u2068Packing\u2069' }), { target: { value: 'list_a' } });
    expect(latest.lists[0]).toMatchObject({ mode: 'existing', existingId: 'list_a' });
    // A name that turns text around stays inside its own isolate in the option.
    expect([...document.querySelectorAll('option')].map((o) => o.textContent)).toContain('Add to existing list: \u2068\u202Eevil\u2069');
    expect(row('p:p1')).toBeNull();
  });
});
