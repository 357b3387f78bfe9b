// @vitest-environment jsdom
// The attachments and activity sections in the side panel on a real store:
// comments posted, edited and deleted in SQLite, another author's comment
// left alone, and a file listed as missing and removed.
import { cleanup, configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { panelOnStore } from '../testing/panel-on-store';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Paint the fence', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Fix the gate', order: 1 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  { kind: 'comment.insert', row: { id: 'c_theirs', taskId: 'a', body: 'Use the green paint', authorId: 'u_sam', authorName: 'Sam', createdAt: '2030-01-01T09:00:00.000Z' } },
  { kind: 'comment.insert', row: { id: 'c_mine', taskId: 'a', body: 'Bought two tins', createdAt: '2030-01-01T10:00:00.000Z' } },
  { kind: 'attachment.insert', row: { id: 'att_1', taskId: 'a', name: 'colours.pdf', sizeBytes: 2048, mime: null, addedBy: null } },
];

afterEach(cleanup);
configure({ asyncUtilTimeout: 8000 });

const section = (id: string) => document.querySelector(`#sec-${id}`) as HTMLElement;
const menuItem = async (name: string) => screen.findByRole('menuitem', { name });

describe('the attachments and activity sections on the store', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  async function open(taskId: string) {
    const w = await panelOnStore(store, seed, { listId: 'home', listTitle: 'Home', taskId }, () => section('activity'));
    const comments = async () => w.executor.select('SELECT id, body, deleted_at FROM comments WHERE task_id = $1 ORDER BY created_at', [taskId]);
    return { ...w, comments };
  }

  it('posts a comment with Enter, then edits and deletes it through its menu', async () => {
    const w = await open('b');
    const activity = section('activity');
    expect(await within(activity).findByText('No activity yet')).toBeTruthy();
    const box = within(activity).getByRole('textbox', { name: 'Add a comment' });
    fireEvent.change(box, { target: { value: '  Needs a new hinge  ' } });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(async () => expect(await w.comments()).toMatchObject([{ body: 'Needs a new hinge', deleted_at: null }]));
    expect((box as HTMLTextAreaElement).value).toBe('');
    // The pending copy gives way to the stored comment once the rows are read again.
    await waitFor(() => expect(activity.querySelector('.comment.is-sending')).toBeNull());

    fireEvent.click(await within(activity).findByRole('button', { name: 'Comment actions' }));
    fireEvent.click(await menuItem('Edit comment'));
    const field = await within(activity).findByRole('textbox', { name: 'Comment' });
    fireEvent.change(field, { target: { value: 'Needs two hinges' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(async () => expect(await w.comments()).toMatchObject([{ body: 'Needs two hinges' }]));
    expect(await within(activity).findByText('Needs two hinges')).toBeTruthy();

    fireEvent.click(await within(activity).findByRole('button', { name: 'Comment actions' }));
    fireEvent.click(await menuItem('Delete comment'));
    await waitFor(async () => expect((await w.comments())[0]).toMatchObject({ deleted_at: expect.any(String) }));
    // The only comment gone, focus lands in the composer.
    await waitFor(() => expect(document.activeElement).toBe(within(section('activity')).getByRole('textbox', { name: 'Add a comment' })));
  });

  it("offers actions on the user's own comment only, and filters the stream", async () => {
    await open('a');
    const activity = section('activity');
    const theirs = (await within(activity).findByText('Use the green paint')).closest('li') as HTMLElement;
    const mine = within(activity).getByText('Bought two tins').closest('li') as HTMLElement;
    expect(within(theirs).queryByRole('button', { name: 'Comment actions' })).toBeNull();
    expect(within(theirs).getByText('Sam')).toBeTruthy();
    expect(within(mine).getByText('You')).toBeTruthy();
    expect(within(mine).getByRole('button', { name: 'Comment actions' })).toBeTruthy();
    fireEvent.click(within(activity).getByRole('radio', { name: 'Changes' }));
    expect(await within(activity).findByText('No comments yet')).toBeTruthy();
  });

  it('blocks a comment over 10,000 characters and keeps its text', async () => {
    const w = await open('b');
    const box = within(section('activity')).getByRole('textbox', { name: 'Add a comment' });
    const long = 'x'.repeat(10_001);
    fireEvent.change(box, { target: { value: long } });
    fireEvent.keyDown(box, { key: 'Enter' });
    expect(await within(section('activity')).findByText(/A comment can be up to 10,000 characters/)).toBeTruthy();
    expect((box as HTMLTextAreaElement).value).toBe(long);
    expect(await w.comments()).toEqual([]);
  });

  it('lists a file whose copy is not on this device and removes it', async () => {
    const w = await open('a');
    const files = section('files');
    const row = (await within(files).findByText('colours.pdf')).closest('li') as HTMLElement;
    expect(within(row).getByText('File not found on this device')).toBeTruthy();
    // The desktop window's file service offers adding files.
    expect(within(files).getByRole('button', { name: 'Add attachments' })).toBeTruthy();
    fireEvent.click(within(row).getByRole('button', { name: 'Actions for colours.pdf' }));
    expect((await menuItem('Open')).getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(await menuItem('Remove'));
    await waitFor(async () => expect((await w.executor.select('SELECT deleted_at FROM attachments WHERE id = $1', ['att_1']))[0])
      .toMatchObject({ deleted_at: expect.any(String) }));
    await waitFor(() => expect(within(section('files')).queryByText('colours.pdf')).toBeNull());
  });
});
