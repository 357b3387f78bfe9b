import { afterEach, describe, expect, it, vi } from 'vitest';
import { createBus, type BusChannel } from './bus';

const channels: BroadcastChannel[] = [];
function channel(): BusChannel {
  const c = new BroadcastChannel('nivora');
  channels.push(c);
  return c;
}
afterEach(() => {
  for (const c of channels.splice(0)) c.close();
});


describe('sending', () => {
  // The table refuses extra fields, wrong types and unknown names at the sender.
  it.each([
    ['an extra field', 'data:changed', { entities: ['task'], force: true }],
    ['a field on an empty event', 'app:reload', { force: true }],
    ['a goal of 2001 characters', 'capture:planWithAi', { request: 'r', goal: 'x'.repeat(2001) }],
    ['an array payload', 'session:changed', []],
    ['a null payload', 'session:changed', null],
  ])('refuses %s', (_label, event, payload) => {
    const bus = createBus({ origin: 'main' });
    expect(() => bus.emit(event as 'app:reload', payload as never)).toThrow(
      new TypeError(`[bus] ${event} payload is not a MW-03 scope hint`),
    );
  });

  it('refuses an unknown event', () => {
    const bus = createBus({ origin: 'main' });
    expect(() => bus.emit('data:gone' as 'app:reload', {})).toThrow(new TypeError('[bus] unknown event data:gone'));
  });

  it('posts the payload with its version and origin', () => {
    const posted: unknown[] = [];
    const fake: BusChannel = { postMessage: (m) => posted.push(m), addEventListener() {}, removeEventListener() {}, close() {} };
    const bus = createBus({ origin: 'main', channel: fake });
    bus.emit('data:changed', { entities: ['task'] });
    bus.emit('session:changed', { anything: [1, 2] });
    bus.emit('app:reload', {});
    expect(posted[0]).toEqual({ event: 'data:changed', payload: { entities: ['task'], v: 1, from: 'main' } });
    expect(posted).toHaveLength(3);
  });
});

describe('receiving over a real channel', () => {
  it('delivers between windows but never to the sender', async () => {
    const main = createBus({ origin: 'main', channel: channel() });
    const capture = createBus({ origin: 'capture', channel: channel() });
    const heardByCapture = vi.fn();
    capture.on('capture:added', heardByCapture);
    const heardByMain = new Promise((resolve) => main.on('capture:added', resolve));
    const navByCapture = new Promise((resolve) => capture.on('nav:open', resolve));
    capture.emit('capture:added', { taskId: 't1' });
    main.emit('nav:open', { path: '/upcoming' });
    expect(await heardByMain).toEqual({ taskId: 't1', v: 1, from: 'capture' });
    expect(await navByCapture).toEqual({ path: '/upcoming', v: 1, from: 'main' });
    expect(heardByCapture).not.toHaveBeenCalled();
    main.close();
    capture.close();
  });

  it('drops other versions silently, logs bad messages and a failing handler', async () => {
    const log = vi.fn();
    const bus = createBus({ origin: 'main', channel: channel(), log });
    const raw = channel();
    bus.on('data:changed', () => {
      throw new Error('boom');
    });
    const heard = new Promise((resolve) => bus.on('data:changed', resolve));
    raw.postMessage({ event: 'data:changed', payload: { entities: [], v: 2, from: 'x' } });
    raw.postMessage({ event: 'data:changed', payload: { entities: 'task', v: 1, from: 'x' } });
    raw.postMessage({ event: 'data:changed', payload: { entities: [], v: 1, from: 'main' } });
    raw.postMessage('hello');
    raw.postMessage({ event: 'data:changed', payload: { entities: ['list'], v: 1, from: 'x' } });
    // One sender's messages arrive in order, so the valid last one comes after the rest.
    expect(await heard).toEqual({ entities: ['list'], v: 1, from: 'x' });
    expect(log.mock.calls.map((c) => c[0])).toEqual([
      '[bus] ignored an invalid data:changed payload',
      '[bus] ignored a message that is not an Nivora bus event',
      '[bus] a data:changed handler failed',
    ]);
    bus.close();
    bus.close();
    bus.emit('app:reload', {});
  });

  // A faulty hint must not cost the change itself: the receiver gets the
  // message without it (and reads whole); a faulty required field or an
  // unknown one still refuses the message.
  it.each([
    ['a by-id claim of the wrong shape', { entities: ['task'], byId: { taskIds: 'task_a' } }, { entities: ['task'] }, 'byId'],
    ['a by-id claim with an extra field', { entities: ['task'], byId: { taskIds: [], all: true } }, { entities: ['task'] }, 'byId'],
    ['task ids and a claim both faulty', { entities: ['task'], taskIds: [1], listIds: ['l'], byId: null },
      { entities: ['task'], listIds: ['l'] }, 'taskIds, byId'],
    ['faulty entities', { entities: 'task', byId: { taskIds: 'x' } }, null, null],
    ['an unknown field beside a faulty claim', { entities: ['task'], force: true, byId: 3 }, null, null],
  ])('delivers a data:changed message with %s as its valid fields only', async (_label, fields, delivered, dropped) => {
    const log = vi.fn();
    const bus = createBus({ origin: 'main', channel: channel(), log });
    const raw = channel();
    const heard: unknown[] = [];
    bus.on('data:changed', (p) => heard.push(p));
    const last = new Promise((resolve) => bus.on('data:changed', (p) => p.entities[0] === 'last' && resolve(p)));
    raw.postMessage({ event: 'data:changed', payload: { ...fields, v: 1, from: 'x' } });
    raw.postMessage({ event: 'data:changed', payload: { entities: ['last'], v: 1, from: 'x' } });
    await last;
    expect(heard.slice(0, -1)).toEqual(delivered === null ? [] : [{ ...delivered, v: 1, from: 'x' }]);
    expect(log.mock.calls.map((c) => c[0])).toEqual([
      dropped === null ? '[bus] ignored an invalid data:changed payload' : `[bus] dropped invalid ${dropped} from a data:changed payload`,
    ]);
    bus.close();
  });
});
