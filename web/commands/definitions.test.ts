import { describe, expect, it } from 'vitest';
import {
  CommandRefusedError, DependencyRefusedError, createCommandRegistry, emptyResult, type AnyCommandDef,
} from './definitions';

const def = (): AnyCommandDef => ({
  state: (s) => s,
  run: () => emptyResult,
  error: () => ({ key: 'toast.saveFailed' }),
});

describe('command registry', () => {
  it('keeps the later definition and lets the first unregister leave it alone', () => {
    const registry = createCommandRegistry();
    const first = def();
    const second = def();
    const unregisterFirst = registry.register({ 'task.edit': first });
    registry.register({ 'task.edit': second });
    unregisterFirst();
    expect(registry.get('task.edit')).toBe(second);
  });

  it('removes its own ids on unregister and skips undefined entries', () => {
    const registry = createCommandRegistry();
    const unregister = registry.register({ 'list.create': def(), 'list.rename': undefined });
    expect(registry.has('list.rename')).toBe(false);
    unregister();
    expect(registry.has('list.create')).toBe(false);
  });
});

describe('refusals', () => {
  it.each([
    ['self', 'dep.cycle'],
    ['cycle', 'dep.cycle'],
    ['duplicate', undefined],
  ] as const)('a dependency refusal of %s carries the key %s', (code, key) => {
    expect(new DependencyRefusedError(code).errorKey).toBe(key);
  });

  it('names the refusal code in its message', () => {
    expect(new CommandRefusedError('name.empty', 'task.titleRequired').message).toBe('command refused: name.empty');
  });
});
