// Where comments being posted stand, and which overlays are file or comment menus.
import { describe, expect, it } from 'vitest';
import type { ChangeItem, CommentItem } from '../../views/models/task-activity';
import { streamWithPending, type PendingComment } from './activity-stream';
import { parseItemMenu } from './item-menu';

const change = (id: string) => ({ kind: 'change', id }) as unknown as ChangeItem;
const comment = (id: string) => ({ kind: 'comment', id }) as unknown as CommentItem;
const pending: PendingComment = { kind: 'pending', key: 'pending-1', body: 'hi', at: '2030-01-01T00:00:00Z' };
const ids = (items: readonly { kind: string; id?: string; key?: string }[]) => items.map((i) => i.id ?? i.key);

describe('streamWithPending', () => {
  // The newest change keeps the top of "all"; the other filters put the post first or hide it.
  it.each([
    ['all, opening with a change', 'all', [change('e1'), comment('c1'), change('e2')], ['e1', 'pending-1', 'c1', 'e2']],
    ['all, opening with a comment', 'all', [comment('c1'), change('e2')], ['pending-1', 'c1', 'e2']],
    ['all, empty', 'all', [], ['pending-1']],
    ['comments', 'comments', [comment('c1')], ['pending-1', 'c1']],
    ['changes', 'changes', [change('e1')], ['e1']],
  ] as const)('%s', (_label, filter, stream, expected) => {
    expect(ids(streamWithPending(stream, [pending], filter))).toEqual(expected);
  });
});

describe('parseItemMenu', () => {
  // The index must be a whole number of 0 or more; the anchor falls back to the menu's own.
  it.each([
    ['a file menu', { type: 'menu', menu: 'file', anchor: 'anchor-file', arg: '2' }, { menu: 'file', anchor: 'anchor-file', index: 2 }],
    ['a comment menu without anchor', { type: 'menu', menu: 'comment', arg: '0' }, { menu: 'comment', anchor: 'anchor-comment', index: 0 }],
    ['a negative index', { type: 'menu', menu: 'file', arg: '-1' }, null],
    ['a fraction', { type: 'menu', menu: 'comment', arg: '1.5' }, null],
    ['the pending comment', { type: 'menu', menu: 'comment', arg: 'new' }, null],
    ['another menu', { type: 'menu', menu: 'editor', arg: '1' }, null],
    ['no overlay', null, null],
  ])('%s', (_label, overlay, expected) => {
    expect(parseItemMenu(overlay)).toEqual(expected);
  });
});
