import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import type { ActivityEvent } from '../../core/records/records';
import type { TimerLike } from '../../core/time-tracking';
import type { DeviceStorage } from '../../store/device-storage';
import { changeItemOf } from './task-activity';
import { timerCards, timerControlOf } from './timer-cards';
import {
  listColours, listsModel, nextListColour, pickQuickAddList, projectsModel, quickAddTargets,
  readCaptureLastList, taskAccessState, writeCaptureLastList,
} from './workspace-lookups';

const NOW = '2026-03-10T15:00:00.000Z';
const DELETED = '2026-03-01T00:00:00.000Z';

describe('nextListColour', () => {
  it.each([
    ['the first free colour', ['red', 'orange'], 'yellow'],
    ['all twelve with gray last wraps to red', [...listColours.filter((c) => c !== 'gray'), 'gray'], 'red'],
    ['all twelve with teal last', [...listColours.filter((c) => c !== 'teal'), 'teal'], 'cyan'],
    ['all twelve ending on an unknown colour', [...listColours, '#123456'], 'gray'],
  ])('%s', (_label, inUse, colour) => expect(nextListColour(inUse)).toBe(colour));
});

// home is the default list; team is shared read-only; vault is locked; the project box is locked.
function model(unlocked: boolean) {
  return buildWorkspaceModel(
    makeRaw({
      lists: [
        makeList({ id: 'home', isDefault: true, order: 2 }),
        makeList({ id: 'team', order: 1 }),
        makeList({ id: 'vault', order: 3 }),
        makeList({ id: 'boxed', order: 0 }),
      ],
      projects: [makeProject({ id: 'box', order: 1 }), makeProject({ id: 'open', order: 0 })],
      listProjects: [{ listId: 'boxed', projectId: 'box' }, { listId: 'team', projectId: 'open' }],
      locks: [lock('list', 'vault'), lock('project', 'box')],
      shares: [share('list', 'team', 'viewer')],
      tasks: [makeTask({ id: 't', listId: 'home' })],
      deletedTasks: [makeTask({ id: 'gone', listId: 'vault', title: 'secret', deletedAt: DELETED })],
    }),
    { hasPin: true, unlocked },
  );
}

describe('quick-add targets', () => {
  const targets = quickAddTargets({ model: model(true) });
  it.each([
    ['the picked list over the remembered one', 'boxed', 'home', 'home'],
    ['the remembered list when the picked one is read-only', 'home', 'team', 'home'],
    ['the default list when neither is usable', 'team', null, 'home'],
  ])('%s', (_label, remembered, picked, expected) => {
    expect(pickQuickAddList(targets, remembered, picked)).toBe(expected);
  });

  it('offers writable lists only and keeps the default', () => {
    expect(targets.editableIds).toEqual(['home', 'vault', 'boxed']);
    expect(targets.scopeIds).toEqual(['home', 'team', 'vault', 'boxed']);
    expect(quickAddTargets({ model: model(false) })).toMatchObject({ editableIds: ['home'], defaultListId: 'home' });
  });
});

describe('sidebar models', () => {
  it('sorts projects by order and gives a hidden one no list count', () => {
    expect(projectsModel({ model: model(false) }).projects.map((p) => [p.id, p.hidden, p.listCount])).toEqual([
      ['open', false, 1],
      ['box', true, null],
    ]);
  });

  it('sorts lists by order and leaves counts off hidden ones', () => {
    const lists = listsModel({ model: model(false), now: NOW, scope: null }).lists;
    expect(lists.map((l) => [l.id, l.hidden, l.open, l.shared])).toEqual([
      ['boxed', true, null, null],
      ['team', false, 0, 'viewer'],
      ['home', false, 1, null],
      ['vault', true, null, null],
    ]);
  });

  // A scope whose lists are all hidden by the lock is not an empty scope: it
  // gets the hidden-lists note, never the "no lists yet" invitation as well.
  it.each([
    ['a locked project with one list', 'box', false, { lists: [], hiddenLists: 1, empty: false }],
    ['the same project unlocked', 'box', true, { hiddenLists: 0, empty: false }],
    ['a project with no lists', 'bare', false, { lists: [], hiddenLists: 0, empty: true }],
  ])('scoped to %s', (_label, scope, unlocked, expected) => {
    const withBare = buildWorkspaceModel(
      makeRaw({
        lists: [makeList({ id: 'boxed' })],
        projects: [makeProject({ id: 'box' }), makeProject({ id: 'bare' })],
        listProjects: [{ listId: 'boxed', projectId: 'box' }],
        locks: [lock('project', 'box')],
      }),
      { hasPin: true, unlocked },
    );
    expect(listsModel({ model: withBare, now: NOW, scope })).toMatchObject(expected);
  });
});

describe('taskAccessState', () => {
  it.each([
    ['a deleted task of a locked list while locked', false, 'gone', { kind: 'locked', title: null, canUndo: false }],
    ['the same task once unlocked', true, 'gone', { kind: 'deleted', title: 'secret', canUndo: true }],
    ['an unknown task', true, 'nope', { kind: 'notfound', canUndo: false }],
  ])('%s', (_label, unlocked, id, expected) => {
    const deleted = id === 'gone' ? makeTask({ id: 'gone', listId: 'vault', title: 'secret', deletedAt: DELETED }) : null;
    expect(taskAccessState({ model: model(unlocked) }).state(id, null, deleted)).toMatchObject(expected);
  });

  it('answers a known hint as given and a visible task as null', () => {
    const state = taskAccessState({ model: model(true) });
    expect(state.state('t', 'offline')?.kind).toBe('offline');
    expect(state.state('t', 'bogus')).toBeNull();
  });
});

describe('capture list', () => {
  const failing = { read: () => { throw new Error('gone'); }, write: () => { throw new Error('gone'); } } as unknown as DeviceStorage;
  it('reads and writes as unavailable when the storage throws', () => {
    expect(readCaptureLastList(failing, 'src')).toBeNull();
    expect(writeCaptureLastList(failing, 'src', 'l1')).toEqual({ ok: false, reason: 'unavailable' });
  });
});

function timer(over: Partial<TimerLike>): TimerLike {
  return {
    taskId: 't', state: 'running', sessionStartedAt: '2026-03-10T14:00:00.000Z', segmentStartedAt: '2026-03-10T14:30:00.000Z',
    bankedS: 600, pausedAt: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null,
    ...over,
  };
}

describe('timer cards', () => {
  it('has tone none and no ratio without an estimate', () => {
    const card = timerCards({ model: model(true), now: NOW }).card('t', { timer: null, entries: [{ taskId: 't', seconds: 125 }] });
    expect(card).toMatchObject({ tone: 'none', ratio: null, estimateMin: null, spentMin: 2, control: { kind: 'idle' } });
  });

  // The time section and the activity sentence of one stop tell the same minutes.
  it.each([[0, 0], [20, 1], [89, 1], [90, 2], [125, 2]])('tells %i seconds spent as %i minutes, as the activity does', (seconds, minutes) => {
    const card = timerCards({ model: model(true), now: NOW }).card('t', { timer: null, entries: [{ taskId: 't', seconds }] });
    expect(card?.spentMin).toBe(minutes);
    const stop = { id: 'e', at: NOW, entityType: 'task', entityId: 't', taskId: 't', kind: 'timerStopped',
      payload: { taskTitle: 'T', durationSeconds: seconds }, actorId: null, actorName: null, actorGender: null } as ActivityEvent;
    expect(changeItemOf(stop, 'me', () => null)?.event.to ?? 0).toBe(minutes);
  });

  it('runs from the segment start and tells how far over the estimate it is', () => {
    const m = buildWorkspaceModel(makeRaw({ lists: [makeList({ id: 'l1' })], tasks: [makeTask({ id: 't', estimateSeconds: 1200 })] }), { hasPin: false, unlocked: true });
    const card = timerCards({ model: m, now: NOW }).card('t', { timer: timer({}), entries: [{ taskId: 't', seconds: 600 }] });
    expect(card).toMatchObject({ spentS: 2400, tone: 'over', overByMin: 20, ratio: 2, control: { kind: 'running', since: '2026-03-10T14:30:00.000Z' } });
  });

  it.each([
    ['a timer on another task', timer({ taskId: 'x' }), {}, 'idle'],
    ['a card shown as stopped', timer({}), { timerStopped: true }, 'idle'],
    ['a paused timer', timer({ state: 'paused', segmentStartedAt: null }), {}, 'paused'],
    ['a running timer shown as paused', timer({}), { timerPaused: true }, 'paused'],
  ])('control of %s', (_label, t, shown, kind) => {
    expect(timerControlOf('t', t, NOW, shown).kind).toBe(kind);
  });
});
