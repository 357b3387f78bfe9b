// @vitest-environment jsdom
// The time section in the side panel on a real store: the timer started from
// its button and stopped with S (a session in SQLite), S typed into a text
// field left alone, and time spent against the estimate.
import { cleanup, configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { panelOnStore } from '../testing/panel-on-store';
import { timerService } from '../../app/timer/timer-service';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Sand the door', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Oil the hinges', order: 1, estimateSeconds: 3600 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  {
    kind: 'timeEntry.insert',
    row: { id: 'te1', taskId: 'b', kind: 'session', seconds: 5400, startedAt: '2030-01-01T09:00:00.000Z', endedAt: '2030-01-01T10:30:00.000Z', deviceId: 'd' },
  },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const section = () => document.querySelector('#sec-time') as HTMLElement;

describe('the time section on the store', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  const open = (taskId: string) => panelOnStore(store, seed, { listId: 'home', listTitle: 'Home', taskId }, section);

  it('starts the timer from its button and stops it with S, but not from a text field', async () => {
    const w = await open('a');
    fireEvent.click(within(section()).getByRole('button', { name: 'Start timer' }));
    await waitFor(async () => expect(await w.executor.select('SELECT task_id, state FROM timer_state', [])).toEqual([{ task_id: 'a', state: 'running' }]));
    const stop = await within(section()).findByRole('button', { name: 'Stop timer' });
    // A session of no whole second banks nothing: let this one have begun two minutes ago.
    const earlier = (c: string) => `${c} = strftime('%Y-%m-%dT%H:%M:%fZ', ${c}, '-2 minutes')`;
    await w.executor.execute(`UPDATE timer_state SET ${earlier('session_started_at')}, ${earlier('segment_started_at')}`);
    await timerService(w.app).reload();
    // S in the notes types a letter; S elsewhere in the editor stops the timer.
    const notes = within(document.querySelector('#sec-details') as HTMLElement).getAllByRole('textbox').at(-1) as HTMLElement;
    fireEvent.keyDown(notes, { key: 'S', code: 'KeyS' });
    expect(within(section()).getByRole('button', { name: 'Stop timer' })).toBe(stop);
    fireEvent.keyDown(stop, { key: 'S', code: 'KeyS' });
    await waitFor(async () => expect(await w.executor.select('SELECT task_id FROM timer_state', [])).toEqual([]));
    await waitFor(async () => expect(await w.executor.select("SELECT kind FROM time_entries WHERE task_id = 'a'", [])).toEqual([{ kind: 'session' }]));
    expect(await within(section()).findByRole('button', { name: 'Start timer' })).toBeTruthy();
  });

  it('shows time spent over the estimate', async () => {
    await open('b');
    const time = section();
    // The timer service reads the totals after the section first draws.
    expect(await within(time).findByText('150%')).toBeTruthy();
    expect(within(time).getByText('Over estimate by 30 min')).toBeTruthy();
    expect(within(time).getByRole('progressbar').getAttribute('aria-label')).toBe('Time vs estimate: 150% — Over estimate by 30 min');
  });

  it('sets the time spent from its dialog and gives the focus back to the link', async () => {
    const w = await open('b');
    const link = await within(section()).findByRole('button', { name: 'Edit time spent' });
    link.focus();
    fireEvent.click(link);
    const field = await screen.findByRole('textbox', { name: 'Time spent' });
    fireEvent.change(field, { target: { value: '2 h' } });
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Save' }));
    await waitFor(async () => expect(await w.executor.select("SELECT SUM(seconds) AS s FROM time_entries WHERE task_id = 'b' AND deleted_at IS NULL", [])).toEqual([{ s: 7200 }]));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(document.activeElement).toBe(link);
    expect(await within(section()).findByText('200%')).toBeTruthy();
  });
});
