import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Attachment, Comment } from '../../core/records/records';
import type { createRepositories } from '../../store/repos/repositories';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createCommandRegistry } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { makeSnapshot, makeTask, runnerOf } from '../testing/fixtures';
import { roundTripStore, type RoundTripStore } from '../testing/store-roundtrip';
import { COMMENT_COMMANDS, ensureCommentCommands } from './comments';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const registry = createCommandRegistry();
ensureCommentCommands(registry);

const run = runnerOf(registry, NOW);

const me = { userId: 'u1', holdsNullAuthor: false };
const makeComment = (fields: Partial<Comment> = {}) => ({
  id: 'cmt_1', taskId: 't', body: 'first', authorId: 'u1', createdAt: T0, updatedAt: T0, deletedAt: null, ...fields,
});

describe('comment commands', () => {
  const snapshot = makeSnapshot({ tasks: [makeTask({ id: 't', title: 'Plan' }), makeTask({ id: 'gone', deletedAt: T0 })] });

  // Each refusal names its reason, so the editor can keep the text and show why.
  it.each<[string, string, unknown, string]>([
    ['a blank comment', 'comment.add', { taskId: 't', body: '  ' }, 'comment refused: empty'],
    ['a comment over the limit', 'comment.add', { taskId: 't', body: 'x'.repeat(10001) }, 'comment refused: tooLong'],
    ['a comment on a deleted task', 'comment.add', { taskId: 'gone', body: 'hi' }, 'command refused: task.notFound'],
    ['an edit of another author’s comment', 'comment.edit', { comment: makeComment({ authorId: 'u2' }), body: 'x', viewer: me }, 'comment refused: notAuthor'],
    ['an edit of a deleted comment', 'comment.edit', { comment: makeComment({ deletedAt: T0 }), body: 'x', viewer: me }, 'comment refused: deleted'],
    ['a delete by someone else', 'comment.delete', { comment: makeComment({ authorId: null }), viewer: me }, 'comment refused: notAuthor'],
    ['arguments without a viewer', 'comment.delete', { comment: makeComment() }, 'comment.delete: invalid input'],
  ])('refuses %s', (_label, id, args, message) => {
    expect(() => run(id, snapshot, args)).toThrow(message);
  });

  it('an edit to the same text after trimming writes nothing', () => {
    expect(run('comment.edit', snapshot, { comment: makeComment(), body: ' first ', viewer: me })).toMatchObject({ writes: [], events: [] });
  });

  it('an attachment already removed is left alone', () => {
    const removed = { id: 'att_1', taskId: 't', name: 'a.pdf', deletedAt: T0 };
    expect(run('attachment.remove', snapshot, { attachment: removed })).toMatchObject({ writes: [], events: [] });
  });

  it('reads only the tasks and falls back to its own message per command', () => {
    expect(registry.get('comment.add')?.state(snapshot)).toBe(snapshot.tasks);
    expect(Object.keys(COMMENT_COMMANDS).map((id) => registry.get(id)?.error({}, []).key)).toEqual([
      'errors.commentAdd', 'errors.commentSave', 'errors.commentDelete', 'errors.attachmentRemove',
    ]);
  });
});

type StoreRepos = ReturnType<typeof createRepositories>;

describe('comment commands on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  const seed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'A', title: 'A' } },
    { kind: 'task.insert', row: { id: 't', listId: 'A', title: 'Plan' } },
    { kind: 'task.setLists', taskId: 't', listIds: ['A'] },
    { kind: 'comment.insert', row: { id: 'cmt_1', taskId: 't', body: 'first', authorId: 'u1', createdAt: T0, updatedAt: T0 } },
    { kind: 'attachment.insert', row: { id: 'att_1', taskId: 't', name: 'a.pdf', localPath: '/data/attachments/att_1-a.pdf', createdAt: T0 } },
  ];
  const repos = (store: RoundTripStore) => store.repos as unknown as StoreRepos;
  const comments = async (store: RoundTripStore) => (await repos(store).comments.listByTask('t')).map((c) => c.body);
  const attachments = async (store: RoundTripStore) => (await repos(store).attachments.listByTask('t')).map((a) => a.name);
  const activity = async (store: RoundTripStore) => (await repos(store).activity.listByTask('t', { limit: 10 })).map((e) => e.kind);

  it('adds and edits a comment with an activity event each', async () => {
    const store = await roundTripStore(harness, seed, T0);
    await store.commit(run('comment.add', await store.read(), { taskId: 't', body: ' second ', actor: { id: 'u1', name: 'Ana' } }), NOW);
    const [first] = await repos(store).comments.listByTask('t');
    await store.commit(run('comment.edit', await store.read(), { comment: first as Comment, body: 'first, edited', viewer: me }), NOW);
    expect(await comments(store)).toEqual(['first, edited', 'second']);
    expect((await activity(store)).sort()).toEqual(['commentAdded', 'commentEdited']);
  });

  it('an edit guarded by a stale stamp is refused by the store', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const [first] = await repos(store).comments.listByTask('t');
    const stale = { ...(first as Comment), updatedAt: '2026-02-01T00:00:00.000Z' };
    await expect(store.commit(run('comment.edit', await store.read(), { comment: stale, body: 'late', viewer: me }), NOW)).rejects.toThrow();
    expect(await comments(store)).toEqual(['first']);
  });

  it.each<[string, (s: RoundTripStore) => Promise<unknown>, (s: RoundTripStore) => Promise<string[]>, string]>([
    ['comment.delete', async (s) => ({ comment: (await repos(s).comments.listByTask('t'))[0], viewer: me }), comments, 'toast.commentDeleted'],
    ['attachment.remove', async (s) => ({ attachment: (await repos(s).attachments.listByTask('t'))[0] as Attachment }), attachments, 'toast.attachmentRemoved'],
  ])('%s round-trips with its undo', async (id, argsOf, probe, label) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await probe(store);
    const result = run(id, await store.read(), await argsOf(store));
    expect(result.undo?.labelKey).toBe(label);
    await store.commit(result, NOW);
    expect(await probe(store)).toEqual([]);
    await store.undo(result, NOW);
    expect(await probe(store)).toEqual(before);
    expect(await activity(store)).toEqual([]);
  });
});
