// @vitest-environment jsdom
// The sticky next-task and task windows on a real store: a task snoozed into
// the future waits, and a row's menu completes it or offers only the stick.
import { webcrypto } from 'node:crypto';
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { DueReminder } from '../../app/reminders/reminder-plan';
import type { WriteOp } from '../../commands/store-shapes';
import { createPinKit, type PinCrypto } from '../../lock/pin-kit';
import { cachedLockController } from '../../lock/lock-for-platform';
import { StickyFamily } from './StickyFamily';

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const day = (offset: number) => new Date(Date.now() + offset * 86_400_000).toISOString().slice(0, 10);
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Household', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'late', title: 'Pay the rent', listId: 'home', order: 0, dueDate: day(-3) } },
  { kind: 'task.insert', row: { id: 'soon', title: 'Book the dentist', listId: 'home', order: 1, dueDate: day(5) } },
  { kind: 'task.insert', row: { id: 'kid', title: 'Find the lease', listId: 'home', order: 0, parentId: 'soon' } },
];

describe('sticky family windows', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  it('next task: a task snoozed until later waits, and the next one shows', async () => {
    const w = await store.open(seed);
    const until = new Date(Date.now() + 3_600_000).toISOString();
    await w.repos.apply([{ kind: 'reminder.upsert', entry: { taskId: 'late', fireSignature: 's', firedAt: null, snoozedUntil: until } }],
      { now: new Date().toISOString(), origin: 'command' });
    render(<AppRoot container={w.app}><StickyFamily role="stickyNext" instance={null} /></AppRoot>);
    expect((await screen.findByRole('heading', { level: 2 })).textContent).toBe('Book the dentist');
  });

  it('next task: a snooze made in main passes the task over at once', async () => {
    const w = await store.open([...seed.slice(0, 1),
      { kind: 'task.insert', row: { id: 'late', title: 'Pay the rent', listId: 'home', order: 0, dueDate: day(-3), dueTime: '09:00', reminderOffsetMin: 0 } },
      ...seed.slice(2)]);
    const next = await w.peer('stickyNext');
    store.afterTest(next.close);
    render(<AppRoot container={next.app}><StickyFamily role="stickyNext" instance={null} /></AppRoot>);
    expect((await screen.findByRole('heading', { level: 2 })).textContent).toBe('Pay the rent');
    // Main's reminder round arms the task's row; the snooze keeps its signature, as a toast's does.
    await w.app.services.ready;
    const poll = w.app.services.reminders;
    if (poll === null) throw new Error('main has no reminder poll');
    const armed = async () => (await w.executor.select("SELECT fire_signature AS s FROM reminder_ledger WHERE task_id = 'late'", []))[0] as { s: string } | undefined;
    const signature = (await waitFor(async () => (await armed()) ?? Promise.reject(new Error('not armed')))).s;
    await poll.snooze({ taskId: 'late', signature } as DueReminder, { propagateError: true });
    await waitFor(() => expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Book the dentist'));
  });

  it('task window: the row menu completes a sub-task', async () => {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><StickyFamily role="stickyTask" instance="soon" /></AppRoot>);
    const row = await waitFor(() => document.getElementById('task-kid') as HTMLElement);
    row.focus();
    act(() => void fireEvent.keyDown(row, { key: 'F10', shiftKey: true }));
    const menu = await screen.findByRole('menu');
    expect(menu.getAttribute('aria-label')).toMatch(/Find the lease/);
    expect(menu.querySelector('[data-act="stick"]')).not.toBeNull();
    act(() => void fireEvent.click(menu.querySelector('[data-act="complete"]') as HTMLElement));
    await waitFor(async () => expect(await w.executor.select("SELECT status FROM tasks WHERE id = 'kid'", [])).toEqual([{ status: 'done' }]));
  });

  // The lock hides a list's tasks: the windows say so and offer Unlock, never "nothing due".
  const lockedSeed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'home', title: 'Household', isDefault: true, order: 0 } },
    { kind: 'list.insert', row: { id: 'vault', title: 'Private', order: 1 } },
    { kind: 'task.insert', row: { id: 'hid', title: 'Renew the passport', listId: 'vault', order: 0, dueDate: day(-1) } },
    { kind: 'lock.set', entityType: 'list', entityId: 'vault' },
  ];
  it.each([
    ['next task', 'stickyNext', null, 'Locked lists not counted'],
    ['task window', 'stickyTask', 'hid', 'Locked content'],
  ] as const)('%s: says what the lock hides and offers Unlock', async (_label, role, instance, text) => {
    const w = await store.open(lockedSeed, cachedLockController);
    const lock = cachedLockController(w.app.platform);
    const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
    if (kit === null) throw new Error('WebCrypto is missing');
    lock.attachPinKit(kit);
    expect(await lock.setPin('2468')).toBe('set');
    await lock.lockNow();
    render(<AppRoot container={w.app}><StickyFamily role={role} instance={instance} /></AppRoot>);
    await waitFor(() => expect(screen.getAllByText(text).length).toBeGreaterThan(0));
    expect(screen.queryByText('Nothing due — nice')).toBeNull();
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Unlock' })));
    expect(await screen.findByRole('dialog', { name: 'Unlock with your PIN' })).toBeTruthy();
  });
});
