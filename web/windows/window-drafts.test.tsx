// @vitest-environment jsdom
// Unsent text in the secondary windows on a real store: the capture window's
// form and a task window's subtask and comment fields keep their text in the
// window's switch drafts, and the same window opened after a switch of data
// source shows it again.
import { cleanup, configure, fireEvent, render, waitFor } from '@testing-library/react';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import { SWITCH_DRAFTS_KEY, switchDraftsOf } from '../app/lifecycle/switch-drafts';
import { appsOnStore } from '../app/testing/app-on-store';
import type { WriteOp } from '../commands/store-shapes';
import { CaptureWindow } from './capture/CaptureWindow';
import { TaskWindow } from './task/TaskWindow';

afterEach(cleanup);
configure({ asyncUtilTimeout: 20_000 });

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'p', listId: 'home', title: 'Plan the trip', order: 0 } },
  { kind: 'task.setLists', taskId: 'p', listIds: ['home'] },
];

type Field = { readonly selector: string; readonly surface: string; readonly key: string; readonly text: string };

const fieldAt = (selector: string) => document.querySelector(selector) as HTMLInputElement | HTMLTextAreaElement | null;

describe('drafts of the secondary windows', { timeout: 60_000 }, () => {
  const store = appsOnStore();

  // Every surface these windows own; each must be typed into and come back.
  const cases: [string, string, ReactElement, Field[]][] = [
    ['the capture window', 'capture', <CaptureWindow />, [
      { selector: 'input.quick-add__input', surface: 'capture', key: 'text', text: 'Call the plumber' },
    ]],
    ['a task window', 'task-p', <TaskWindow instance="p" />, [
      { selector: '.sub-add .quick-add__input', surface: 'subtaskAdd', key: 'p', text: 'Book the train' },
      { selector: '.comment-composer textarea', surface: 'comment', key: 'p', text: 'Window seats, please' },
    ]],
  ];
  expect(cases.flatMap(([, , , fields]) => fields.map((f) => f.surface)).sort()).toEqual(['capture', 'comment', 'subtaskAdd']);

  it.each(cases)('%s keeps its text for a switch and shows it after one', async (_label, windowLabel, page, fields) => {
    const main = await store.open(seed);
    const before = await main.peer(windowLabel);
    store.afterTest(before.close);
    const first = render(<AppRoot container={before.app}>{page}</AppRoot>);
    for (const f of fields) {
      const input = await waitFor(() => fieldAt(f.selector) ?? Promise.reject(new Error(`no ${f.selector} yet`)));
      fireEvent.change(input, { target: { value: f.text } });
    }
    expect(switchDraftsOf(before.app).list()).toEqual(expect.arrayContaining(fields.map(({ surface, key, text }) => ({ surface, key, text }))));
    first.unmount();

    const after = await main.peer(windowLabel);
    store.afterTest(after.close);
    const saved = switchDraftsOf(before.app).list();
    after.app.platform.storage.write(SWITCH_DRAFTS_KEY, { v: 1, from: 'ds_a1', to: after.app.source.id, drafts: saved });
    render(<AppRoot container={after.app}>{page}</AppRoot>);
    for (const f of fields) await waitFor(() => expect(fieldAt(f.selector)?.value).toBe(f.text));
  });
});
