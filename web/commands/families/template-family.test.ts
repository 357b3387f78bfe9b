import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { emptyTemplateNode, type TemplateNode } from '../../core/records/template-payload';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createCommandRegistry, type CommandResult } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { sequentialIds } from '../testing/fixtures';
import { membershipFacts, roundTripStore } from '../testing/store-roundtrip';
import { TEMPLATE_COMMANDS } from './template-family';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const registry = createCommandRegistry();
registry.register(TEMPLATE_COMMANDS);

function def(id: string) {
  const found = registry.get(id);
  if (!found) throw new Error(`not registered: ${id}`);
  return found;
}

function run(id: string, snapshot: DataSnapshot, args: unknown): CommandResult {
  const d = def(id);
  return d.run(d.state(snapshot), args, NOW, sequentialIds());
}

const node = (title: string, over: Partial<TemplateNode> = {}): TemplateNode => ({ ...emptyTemplateNode(title), ...over });

// List B holds an open root and a done one; "Trip" carries a tag the store does not know yet.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A' } },
  { kind: 'list.insert', row: { id: 'B', title: 'Errands', order: 1 } },
  { kind: 'task.insert', row: { id: 'b1', listId: 'B', title: 'b1' } },
  { kind: 'task.insert', row: { id: 'b2', listId: 'B', title: 'b2', status: 'done' } },
  { kind: 'task.insert', row: { id: 'src', listId: 'A', title: 'Review', dueDate: '2026-03-12' } },
  { kind: 'task.setLists', taskId: 'b1', listIds: ['B'] },
  { kind: 'task.setLists', taskId: 'b2', listIds: ['B'] },
  { kind: 'task.setLists', taskId: 'src', listIds: ['A'] },
  { kind: 'task.reorderInList', listId: 'B', ids: ['b1', 'b2'] },
  {
    kind: 'template.insert',
    row: {
      id: 'tpl_trip', name: 'Trip', sortOrder: 0,
      payload: { v: 1, root: node('Pack', { tagNames: ['Travel'], children: [node('A', { children: [node('A1')] }), node('B')] }) },
    },
  },
  { kind: 'template.insert', row: { id: 'tpl_next', name: 'Next', sortOrder: 1, payload: { v: 2, root: node('Later') } } },
];

/** What a round trip must put back: live rows only, since an undo leaves tombstones behind. */
function liveFacts(s: DataSnapshot) {
  const live = new Set(s.tasks.filter((t) => t.deletedAt === null).map((t) => t.id));
  return {
    tasks: s.tasks.filter((t) => live.has(t.id)).map((t) => [t.id, t.title, t.parentId]).sort(),
    memberships: membershipFacts({ ...s, memberships: s.memberships.filter((m) => live.has(m.taskId)) }),
    tags: s.tags.filter((t) => t.deletedAt === null).map((t) => t.name),
    templates: (s.templates ?? []).map((t) => [t.id, t.name, t.payload.root.children.map((c) => c.title)]),
  };
}

const titlesUnder = (s: DataSnapshot, parentId: string) =>
  s.tasks.filter((t) => t.parentId === parentId && t.deletedAt === null).sort((a, b) => a.order - b.order).map((t) => t.title);
const newRoot = (s: DataSnapshot) => s.tasks.find((t) => t.title === 'Trip' && t.deletedAt === null);

describe('template commands on the store', () => {
  let harness: Harness;
  let snapshot: DataSnapshot;
  beforeAll(async () => {
    harness = startHarness();
    snapshot = await (await roundTripStore(harness, seed, T0)).read();
  });
  afterAll(() => harness?.stop());

  // Each undoable command changes the store as probed, and its undo puts every live row back.
  it.each<[string, string, unknown, (after: DataSnapshot) => unknown, unknown, unknown]>([
    ['template.apply from a list', 'template.apply', { templateId: 'tpl_trip', listId: 'B', from: 'list' },
      (s) => [membershipFacts(s).filter((m) => m.startsWith('B:')).map((m) => m.replace(newRoot(s)?.id ?? '?', 'new')),
        titlesUnder(s, newRoot(s)?.id ?? '?'), newRoot(s)?.tags.map((t) => t.name)],
      [['B:b1@0', 'B:b2@2', 'B:new@1'], ['A', 'B'], ['Travel']],
      { labelKey: 'toast.added', labelParams: { title: 'Trip', list: 'Errands' } }],
    ['template.rename', 'template.rename', { templateId: 'tpl_trip', name: ' Travel ' },
      (s) => s.templates?.map((t) => t.name), ['Travel', 'Next'], { labelKey: null, labelParams: {} }],
    ['template.delete', 'template.delete', { templateId: 'tpl_trip' },
      (s) => s.templates?.map((t) => t.id), ['tpl_next'], { labelKey: 'tpl.deleted', labelParams: { name: 'Trip' } }],
  ])('%s round-trips with its undo', async (_label, id, args, probe, expected, label) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const result = run(id, before, args);
    expect(result.undo).toMatchObject(label as object);
    await store.commit(result, NOW);
    expect(probe(await store.read())).toEqual(expected);
    await store.undo(result, NOW);
    expect(liveFacts(await store.read())).toEqual(liveFacts(before));
  });

  it.each<[string, string, unknown, (after: DataSnapshot) => unknown, unknown]>([
    ['template.save puts a trimmed template after the last', 'template.save', { taskId: 'src', name: ' Weekly ' },
      (s) => s.templates?.map((t) => [t.name, t.sortOrder, t.payload.root.title, t.payload.root.dueOffsetDays]),
      [['Trip', 0, 'Pack', null], ['Next', 1, 'Later', null], ['Weekly', 2, 'Review', 2]]],
    // A kept child brings its whole subtree; a new title is an empty node.
    ['template.editSubtasks reorders kept children and adds new ones', 'template.editSubtasks',
      { templateId: 'tpl_trip', children: ['B', ' A ', '', 'C'] },
      (s) => s.templates?.[0]?.payload.root.children.map((c) => [c.title, c.children.map((g) => g.title), c.autoComplete]),
      [['B', [], true], ['A', ['A1'], true], ['C', [], true]]],
  ])('%s', async (_label, id, args, probe, expected) => {
    const store = await roundTripStore(harness, seed, T0);
    const result = run(id, await store.read(), args);
    expect(result.undo).toBeUndefined();
    await store.commit(result, NOW);
    expect(probe(await store.read())).toEqual(expected);
  });

  it('reuses the tag the first application made when applied again', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const args = { templateId: 'tpl_trip', listId: 'A', from: 'list' };
    const first = run('template.apply', await store.read(), args);
    expect(first.writes.filter((w) => w.kind.startsWith('tag.')).map((w) => w.kind)).toEqual(['tag.insert']);
    await store.commit(first, NOW);
    const second = run('template.apply', await store.read(), args);
    expect(second.writes.filter((w) => w.kind.startsWith('tag.'))).toEqual([]);
  });

  it('applied from the page, offers to open the new root instead of an undo toast', () => {
    const onOpen = vi.fn();
    const args = { templateId: 'tpl_trip', listId: 'B', from: 'page', onOpen };
    const result = run('template.apply', snapshot, args);
    const toast = def('template.apply').toast?.(result, args);
    expect([result.undo?.labelKey, toast?.key, toast?.params, toast?.icon]).toEqual([null, 'toast.added', { title: 'Trip', list: 'Errands' }, 'obj.template']);
    toast?.action?.run();
    expect(onOpen).toHaveBeenCalledWith(result.consequences?.rootId);
    expect(def('template.apply').toast?.(result, { ...args, onOpen: undefined })?.action).toBeNull();
  });

  it.each([
    ['a template of another payload version', 'template.apply', { templateId: 'tpl_next', listId: 'B', from: 'list' }, 'template.version'],
    ['a template that is gone', 'template.apply', { templateId: 'tpl_gone', listId: 'B', from: 'page' }, 'template.notFound'],
    ['a list that is gone', 'template.apply', { templateId: 'tpl_trip', listId: 'nope', from: 'list' }, 'list.notFound'],
    ['applying without saying from where', 'template.apply', { templateId: 'tpl_trip', listId: 'B' }, 'template.apply: invalid input'],
    ['saving without a name', 'template.save', { taskId: 'src' }, 'template.save: invalid input'],
    ['saving under a blank name', 'template.save', { taskId: 'src', name: '  ' }, 'name.empty'],
    ['saving a task that is gone', 'template.save', { taskId: 'nope', name: 'x' }, 'task.notFound'],
    ['a blank rename', 'template.rename', { templateId: 'tpl_trip', name: ' ' }, 'name.empty'],
    ['renaming without a name', 'template.rename', { templateId: 'tpl_trip' }, 'template.rename: invalid input'],
    ['deleting a template that is gone', 'template.delete', { templateId: 'tpl_gone' }, 'nav.notFound'],
    ['deleting without an id', 'template.delete', {}, 'template.delete: invalid input'],
    ['subtasks of a template that is gone', 'template.editSubtasks', { templateId: 'tpl_gone', children: [] }, 'nav.notFound'],
    ['subtasks that are not a list', 'template.editSubtasks', { templateId: 'tpl_trip', children: 'A' }, 'template.editSubtasks: invalid input'],
  ])('refuses %s', (_label, id, args, message) => {
    expect(() => run(id, snapshot, args)).toThrow(message);
  });

  it.each([
    ['template.save', { taskId: 'src', name: 'x' }, { key: 'save.failed' }],
    ['template.apply', { templateId: 'tpl_trip', listId: 'B', from: 'list' }, { key: 'qa.addFailed' }],
    ['template.rename', { templateId: 'tpl_trip', name: 'x' }, { key: 'err.rename', params: { name: 'Trip' } }],
    ['template.delete', { templateId: 'tpl_trip' }, { key: 'save.failed' }],
    ['template.editSubtasks', { templateId: 'tpl_trip', children: [] }, { key: 'save.failed' }],
  ])('%s falls back to its own failure message', (id, args, feedback) => {
    expect(def(id).error(args, snapshot)).toEqual(feedback);
  });
});
