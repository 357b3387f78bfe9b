// The pending start as the relaunched window reads it, and the wizard's
// finishing into another source, over real device storage.
import { describe, expect, it, vi } from 'vitest';
import { thisDeviceSource, type DataSource } from '../app/boot/startup-source';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import type { SwitchOutcome } from './location-target';
import type { OnboardingChoices } from './onboarding-model';
import { PENDING_START_KEY, pendingStartOf } from './pending-start';
import { finishWizard } from './wizard-finish';

const SERVER: DataSource = { id: 'ds_k2', kind: 'server', label: '127.0.0.1:8787', url: 'http://127.0.0.1:8787' };

function rig(options: { readonly refuse?: string } = {}) {
  const web = memoryWebStorage();
  const setItem = web.setItem;
  web.setItem = (key, value) => {
    if (key === options.refuse) throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
    setItem(key, value);
  };
  const storage = createDeviceStorage(() => web, () => {});
  return { web, storage, pending: pendingStartOf(storage) };
}

describe('pendingStartOf', () => {
  // Whatever does not name this source as a start reads as none.
  it.each([
    ['not JSON', '{source: ds_k2', 'kept'],
    ['no source', JSON.stringify({ start: 'sample' }), 'kept'],
    ['an empty source', JSON.stringify({ source: '', start: 'sample' }), 'kept'],
    ['an unknown start', JSON.stringify({ source: 'ds_k2', start: 'import' }), 'kept'],
    ['another source', JSON.stringify({ source: 'online', start: 'sample' }), 'removed'],
  ])('reads %s as none', (_label, raw, after) => {
    const r = rig();
    r.web.setItem(PENDING_START_KEY, raw);
    expect(r.pending.read('ds_k2')).toBeNull();
    expect(r.web.getItem(PENDING_START_KEY)).toBe(after === 'kept' ? raw : null);
  });

  it('reads the record of this source and clears it', () => {
    const r = rig();
    expect(r.pending.write({ source: 'ds_k2', start: 'sample' })).toBe(true);
    expect(r.pending.read('ds_k2')).toEqual({ source: 'ds_k2', start: 'sample' });
    r.pending.clear();
    expect(r.pending.read('ds_k2')).toBeNull();
  });
});

describe('finishWizard', () => {
  const choices: OnboardingChoices = { language: 'ar', theme: 'paper', mode: 'dark', location: 'server', start: 'sample' };
  const done = { ok: true, createdDefaultList: false, sampleSeeded: false, location: 'server' } as const;

  function run(r: ReturnType<typeof rig>, target: DataSource | null, switched: SwitchOutcome) {
    const calls = { switchTo: vi.fn(async () => switched), finish: vi.fn(async () => done), relaunch: vi.fn() };
    const outcome = finishWizard({ target: () => target, openSourceId: 'local', pending: r.pending, ...calls }, choices);
    return { calls, outcome };
  }

  it.each([
    ['no source for the location', null, 'opened', 'failed', null],
    ['a switch the person cancelled', SERVER, 'cancelled', 'cancelled', null],
    ['a server that stopped answering', SERVER, 'unreachable', 'failed', null],
    ['a switch that failed', SERVER, 'failed', 'failed', null],
  ] as const)('keeps the window and no pending start after %s', async (_label, target, switched, kind, stored) => {
    const r = rig();
    const { calls, outcome } = run(r, target, switched);
    expect(await outcome).toEqual({ kind });
    expect(r.web.getItem(PENDING_START_KEY)).toBe(stored);
    expect(calls.relaunch).not.toHaveBeenCalled();
    expect(calls.finish).not.toHaveBeenCalled();
  });

  it('records the chosen start, writes the preferences with an empty start and relaunches', async () => {
    const r = rig();
    const { calls, outcome } = run(r, SERVER, 'opened');
    expect(await outcome).toEqual({ kind: 'relaunching' });
    expect(JSON.parse(r.web.getItem(PENDING_START_KEY) ?? 'null')).toEqual({ source: 'ds_k2', start: 'sample' });
    expect(calls.finish).toHaveBeenCalledWith({ ...choices, start: 'empty' });
    expect(calls.relaunch).toHaveBeenCalledOnce();
  });

  it('neither switches nor relaunches when the pending start cannot be stored', async () => {
    const r = rig({ refuse: PENDING_START_KEY });
    const { calls, outcome } = run(r, SERVER, 'opened');
    expect(await outcome).toEqual({ kind: 'failed' });
    expect(calls.switchTo).not.toHaveBeenCalled();
    expect(calls.relaunch).not.toHaveBeenCalled();
  });

  it('finishes in this window when the location is the open source', async () => {
    const r = rig();
    const { calls, outcome } = run(r, thisDeviceSource, 'opened');
    expect(await outcome).toEqual({ kind: 'finished', result: done });
    expect(calls.finish).toHaveBeenCalledWith(choices);
    expect(calls.switchTo).not.toHaveBeenCalled();
    expect(r.web.getItem(PENDING_START_KEY)).toBeNull();
  });
});
