// The dependency family: link one task after another, and remove a link.
import { z } from 'zod';
import type { CommandFamily, CommandResult } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import { define } from './define';
import { linkDependency, unlinkDependency, type DependencySnapshot } from './links-nav';

export const DEPENDENCY_COMMAND_IDS = ['dependency.link', 'dependency.unlink'] as const;

const id = z.string().min(1);
const pair = z.object({ predecessorId: id, successorId: id });
const failed = () => ({ key: 'admin.err.generic' });

const withDependencies = (s: DataSnapshot): DependencySnapshot => ({ ...s, dependencies: s.dependencies ?? [] });

function labelled(result: CommandResult, labelKey: string): CommandResult {
  return result.undo ? { ...result, undo: { ...result.undo, labelKey } } : result;
}

export const DEPENDENCY_COMMANDS: CommandFamily = Object.freeze({
  'dependency.link': define('dependency.link', pair, {
    run: (s, a, now, ids) => labelled(linkDependency(withDependencies(s), a, now, ids), 'dep.added'),
    error: failed,
  }),
  'dependency.unlink': define('dependency.unlink', z.union([z.object({ id }), pair]), {
    run: (s, a, now, ids) => labelled(unlinkDependency(withDependencies(s), a, now, ids), 'dep.removed'),
    error: failed,
  }),
});
