import { describe, expect, it, vi } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw } from '../../commands/read-model/test-records';
import { moveNavEntry } from './nav-move';

function harness(ok = true) {
  // Equal orders fall back to the id, so b2 sorts before b3.
  const model = buildWorkspaceModel(
    makeRaw({ lists: [makeList({ id: 'b3', order: 1 }), makeList({ id: 'a', order: 0 }), makeList({ id: 'b2', order: 1 })] }),
    { hasPin: false, unlocked: true },
  );
  return {
    readModel: { get: () => model },
    prepareNav: vi.fn(async () => undefined),
    commands: { run: vi.fn(async () => ({ ok })) },
    ui: { setState: vi.fn() },
  };
}

describe('moveNavEntry', () => {
  it.each([
    ['the first entry up', 'a', 'up', { edge: 'first' }],
    ['the last entry down', 'b3', 'down', { edge: 'last' }],
  ] as const)('announces the edge for %s without running a reorder', async (_label, id, direction, moved) => {
    const app = harness();
    expect(await moveNavEntry(app, { kind: 'list', id, direction })).toBe(false);
    expect(app.commands.run).not.toHaveBeenCalled();
    expect(app.ui.setState).toHaveBeenCalledWith({ overlay: null, navFocus: id, navMoved: moved });
  });

  it('reorders and announces the new place from 1', async () => {
    const app = harness();
    expect(await moveNavEntry(app, { kind: 'list', id: 'b2', direction: 'up' })).toBe(true);
    expect(app.commands.run).toHaveBeenCalledWith('nav.reorder', { kind: 'list', id: 'b2', direction: 'up' });
    expect(app.ui.setState).toHaveBeenCalledWith({ overlay: null, navFocus: 'b2', navMoved: { name: 'b2', pos: 1, total: 3 } });
  });

  it('leaves the state alone when the reorder fails', async () => {
    const app = harness(false);
    expect(await moveNavEntry(app, { kind: 'list', id: 'b2', direction: 'down' })).toBe(false);
    expect(app.ui.setState).not.toHaveBeenCalled();
  });
});
