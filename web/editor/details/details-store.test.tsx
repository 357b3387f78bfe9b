// @vitest-environment jsdom
// The details card in the side panel on a real store: each field written to
// SQLite and, where the change offers it, undone; refused input written
// nowhere; the tags combobox; the due time and reminder in the calendar.
import { act, cleanup, configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { panelOnStore } from '../testing/panel-on-store';

const rule = { freq: 'weekly', interval: 1, byWeekday: [2], anchor: '2030-03-12' };
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'work', title: 'Work', order: 1 } },
  { kind: 'tag.insert', row: { id: 'tg_home', name: 'home', color: null } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Buy milk', order: 0 } },
  {
    kind: 'task.insert',
    row: { id: 'r', listId: 'home', title: 'Water plants', order: 1, dueDate: '2030-03-12', dueTime: '09:00', reminderOffsetMin: 15, recurrence: rule },
  },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'r', listIds: ['home'] },
  { kind: 'taskTag.set', taskId: 'r', tagIds: ['tg_home'] },
];

afterEach(cleanup);
// Store round trips through the plugin harness can take a while on a busy machine.
configure({ asyncUtilTimeout: 8000 });

const card = () => document.querySelector('#sec-details') as HTMLElement;
const enter = (el: Element, value: string) => {
  fireEvent.change(el, { target: { value } });
  fireEvent.keyDown(el, { key: 'Enter' });
};

describe('the details card on the store', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function open(taskId: string) {
    const w = await panelOnStore(store, seed, { listId: 'home', listTitle: 'Home', taskId }, card);
    const row = async () => (await w.executor.select(
      'SELECT status, importance, weight, time_estimate_seconds AS est, description, due_date, due_time, reminder_offset_min AS rem, recurrence, start_date FROM tasks WHERE id = $1',
      [taskId],
    ))[0] as Record<string, unknown>;
    return { ...w, row };
  }

  // Each field through its own road: direct commands (status, dates) offer undo; picked values go through the save model.
  it.each([
    ['status', 'b', () => fireEvent.click(within(card()).getByRole('radio', { name: 'In progress' })), { status: 'wip' }, { status: 'open' }],
    ['importance', 'b', () => fireEvent.click(within(card()).getAllByRole('radio', { name: 'High' })[0] as HTMLElement), { importance: 'high' }, null],
    ['effort', 'b', () => enter(within(card()).getByRole('spinbutton', { name: 'Effort' }), '٣'), { weight: 3 }, null],
    ['estimate', 'b', () => enter(within(card()).getByRole('textbox', { name: 'Estimate' }), '90'), { est: 5400 }, null],
    ['due date cleared', 'r', () => fireEvent.click(within(card()).getByRole('button', { name: 'Clear due date' })),
      { due_date: null, due_time: null, rem: null, recurrence: null },
      { due_date: '2030-03-12', due_time: '09:00', rem: 15, recurrence: JSON.stringify(rule) }],
  ] as const)('writes %s', async (_label, taskId, act1, written, undone) => {
    const w = await open(taskId);
    act1();
    await waitFor(async () => expect(await w.row()).toMatchObject(written));
    if (undone === null) return;
    await act(async () => void (await w.app.commands.undo()));
    await waitFor(async () => expect(await w.row()).toMatchObject(undone));
  });

  it('refuses bad effort and estimates in place and writes nothing', async () => {
    const w = await open('b');
    const effort = within(card()).getByRole('spinbutton', { name: 'Effort' });
    for (const text of ['2.5', '-1', '1e3']) {
      enter(effort, text);
      expect(await within(card()).findByText('Enter a whole number, 0 or more.')).toBeTruthy();
    }
    const estimate = within(card()).getByRole('textbox', { name: 'Estimate' });
    for (const text of ['1e3', '999:99', '1000h']) {
      enter(estimate, text);
      expect(await within(card()).findByText(/Enter a duration like/)).toBeTruthy();
    }
    await new Promise((r) => setTimeout(r, 300));
    expect(await w.row()).toMatchObject({ weight: 1, est: null });
  });

  it('keeps notes over the limit on screen and in the draft, unwritten; shorter notes save', async () => {
    const w = await open('b');
    const notes = within(card()).getByRole('textbox', { name: 'Notes' });
    const long = `${'a'.repeat(19_999)}😀`;
    fireEvent.change(notes, { target: { value: long } });
    expect(await within(card()).findByText(/Notes can be up to/)).toBeTruthy();
    expect(notes.getAttribute('aria-invalid')).toBe('true');
    expect(switchDraftsOf(w.app).get('notes', 'b')).toBe(long);
    fireEvent.blur(notes);
    await new Promise((r) => setTimeout(r, 900));
    expect((await w.row()).description).toBeNull();
    fireEvent.change(notes, { target: { value: 'Semi-skimmed' } });
    fireEvent.blur(notes);
    await waitFor(async () => expect((await w.row()).description).toBe('Semi-skimmed'));
    expect(switchDraftsOf(w.app).get('notes', 'b')).toBeNull();
  });

  // The same task open in its own window saves there: notes saved here take that text, and the next save here keeps it.
  it('shows notes another editor saved once its own are saved', async () => {
    const w = await open('b');
    const notes = within(card()).getByRole('textbox', { name: 'Notes' });
    fireEvent.change(notes, { target: { value: 'Semi-skimmed' } });
    fireEvent.blur(notes);
    await waitFor(async () => expect((await w.row()).description).toBe('Semi-skimmed'));
    await w.executor.execute("UPDATE tasks SET description = 'Oat milk' WHERE id = 'b'", []);
    await act(async () => void (await w.app.readModel.load()));
    await waitFor(() => expect((within(card()).getByRole('textbox', { name: 'Notes' }) as HTMLTextAreaElement).value).toBe('Oat milk'));
  });

  // Another editor saves the notes while text typed here waits to be written: it is held as a
  // failed save, the stored notes stay theirs, and only the user's retry writes it over them.
  it('holds notes typed over another editor\'s later save until the user retries', async () => {
    const w = await open('b');
    const notes = () => within(card()).getByRole('textbox', { name: 'Notes' }) as HTMLTextAreaElement;
    fireEvent.change(notes(), { target: { value: 'Semi-skimmed' } });
    await w.executor.execute("UPDATE tasks SET description = 'Oat milk' WHERE id = 'b'", []);
    await act(async () => void (await w.app.readModel.load()));
    const retry = await waitFor(() => {
      const button = document.querySelector('[data-act="retrySave"]');
      expect(button).not.toBeNull();
      return button as HTMLElement;
    });
    expect(notes().value).toBe('Semi-skimmed');
    expect((await w.row()).description).toBe('Oat milk');
    fireEvent.click(retry);
    await waitFor(async () => expect((await w.row()).description).toBe('Semi-skimmed'));
  });

  it('finds a tag typed in another case, adds it by keys, and creates a new one', async () => {
    const w = await open('b');
    const input = within(card()).getByRole('combobox', { name: 'Add a tag' });
    fireEvent.change(input, { target: { value: '  HOME ' } });
    const list = await screen.findByRole('listbox', { name: 'Tags' });
    expect(within(list).getAllByRole('option').map((o) => o.textContent)).toEqual(['home']);
    fireEvent.keyDown(input, { key: 'ArrowDown' });
    expect(input.getAttribute('aria-activedescendant')).toBe('anchor-tags-listbox-0');
    fireEvent.keyDown(input, { key: 'Enter' });
    const tagsOf = async () => (await w.executor.select('SELECT t.name FROM task_tags tt JOIN tags t ON t.id = tt.tag_id WHERE tt.task_id = $1 ORDER BY t.name', ['b'])).map((r) => r.name);
    await waitFor(async () => expect(await tagsOf()).toEqual(['home']));
    fireEvent.change(input, { target: { value: 'errands' } });
    fireEvent.click(await screen.findByRole('option', { name: /Create tag/ }));
    await waitFor(async () => expect(await tagsOf()).toEqual(['errands', 'home']));
  });

  // A typed new name on a task that has a tag: the task's own tag is listed above the create row, and must survive.
  it.each([
    ['Enter alone', ['Enter']],
    ['Down then Enter', ['ArrowDown', 'Enter']],
  ])('creates a typed new tag with %s and keeps the task’s own', async (_label, keys) => {
    const w = await open('r');
    const input = within(card()).getByRole('combobox', { name: 'Add a tag' });
    fireEvent.change(input, { target: { value: 'errands' } });
    await screen.findByRole('option', { name: /Create tag/ });
    for (const key of keys) fireEvent.keyDown(input, { key });
    const tagsOf = async () => (await w.executor.select('SELECT t.name FROM task_tags tt JOIN tags t ON t.id = tt.tag_id WHERE tt.task_id = $1 ORDER BY t.name', ['r'])).map((r) => r.name);
    await waitFor(async () => expect(await tagsOf()).toEqual(['errands', 'home']));
  });

  it('sets a due date, then a time with the default reminder, another reminder, and the switch off', async () => {
    const w = await open('b');
    fireEvent.click(within(card()).getByRole('button', { name: 'Due' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Tomorrow' }));
    await waitFor(async () => expect((await w.row()).due_date).not.toBeNull());
    await waitFor(() => expect(w.app.ui.get().overlay).toBeNull());
    fireEvent.click(within(card()).getByRole('button', { name: /^Due: / }));
    fireEvent.click(await screen.findByRole('switch', { name: 'Add time' }));
    enter(await screen.findByRole('textbox', { name: 'Time' }), '14:30');
    await waitFor(async () => expect(await w.row()).toMatchObject({ due_time: '14:30', rem: 5 }));
    fireEvent.click(await screen.findByRole('button', { name: /Remind at/ }));
    fireEvent.click(await screen.findByRole('menuitemradio', { name: '1 h before' }));
    await waitFor(async () => expect(await w.row()).toMatchObject({ due_time: '14:30', rem: 60 }));
    fireEvent.click(await screen.findByRole('switch', { name: 'Add time' }));
    await waitFor(async () => expect(await w.row()).toMatchObject({ due_time: null, rem: null }));
  });

  it('refuses a start date after the due date, then clears the error with a valid due date', async () => {
    const w = await open('r');
    fireEvent.click(within(card()).getByRole('button', { name: 'Start' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Next week' }));
    // Today plus a week is long before 2030: allowed. Then a due date before that start is refused.
    await waitFor(async () => expect((await w.row()).start_date).not.toBeNull());
    act(() => w.app.ui.patch({ overlay: { type: 'datePicker', byUser: true } }));
    fireEvent.click(await screen.findByRole('button', { name: 'Today' }));
    expect(await within(card()).findByText('The start date is after the due date.')).toBeTruthy();
    expect((await w.row()).due_date).toBe('2030-03-12');
    act(() => w.app.ui.patch({ overlay: { type: 'datePicker', byUser: true } }));
    fireEvent.click(await screen.findByRole('button', { name: 'Next week' }));
    await waitFor(() => expect(within(card()).queryByText('The start date is after the due date.')).toBeNull());
    await waitFor(async () => {
      const after = await w.row();
      expect(after.due_date).toBe(after.start_date);
    });
  });

  it('saves a repeat on a task without a due date, warns, and forgets the warning and the picker on the next task', async () => {
    const w = await open('b');
    fireEvent.click(within(card()).getByRole('button', { name: /^Repeat/ }));
    const dialog = await screen.findByRole('dialog', { name: 'Repeat' });
    fireEvent.click(within(dialog).getByRole('radio', { name: 'Every day' }));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    await waitFor(async () => expect(JSON.parse(String((await w.row()).recurrence))).toMatchObject({ freq: 'daily', interval: 1 }));
    expect((await w.row()).due_date).not.toBeNull();
    expect(await within(card()).findByText('A repeating task needs a due date.')).toBeTruthy();
    fireEvent.click(within(card()).getByRole('button', { name: /^Due: / }));
    await waitFor(() => expect(w.app.ui.get().overlay).toMatchObject({ type: 'datePicker' }));
    act(() => w.app.ui.patch({ panel: { taskId: 'r' } }));
    await waitFor(() => expect((screen.getByRole('textbox', { name: 'Task title' }) as HTMLTextAreaElement).value).toBe('Water plants'));
    expect(w.app.ui.get()).toMatchObject({ overlay: null, invalidRepeat: false, invalidDates: false });
    expect(within(card()).queryByText('A repeating task needs a due date.')).toBeNull();
  });
});
