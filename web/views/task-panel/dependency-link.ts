// Makes or removes one "depends on" link and answers null or the message to
// show. A link that already exists counts as made.
import type { AppContainer } from '../../app/app';
import { ensureDependencyCommands } from '../../commands/dependency-store';
import { checkDependencyLink } from '../../core/dependencies';
import { rowsById } from '../models/view-index';

export type DependencyApp = Pick<AppContainer, 'repos' | 'commands' | 'readModel'>;

const GENERIC = 'admin.err.generic';

/** The message of a refused or failed link: only a loop or a self link explains itself. */
export function dependencyErrorKey(error: unknown): string | null {
  const code = typeof error === 'object' && error !== null && 'code' in error ? (error as { code: unknown }).code : null;
  if (code === 'cycle' || code === 'self') return 'dep.cycle';
  if (code === 'duplicate') return null;
  return GENERIC;
}

export async function runDependencyLink(app: DependencyApp, predecessorId: string, successorId: string, unlink = false): Promise<string | null> {
  if (!app.repos) return GENERIC;
  try {
    const dependencies = await app.repos.dependencies.list();
    const rows = rowsById(app.readModel.get());
    const successor = rows.get(successorId);
    if (!successor || successor.access === 'viewer' || !rows.has(predecessorId)) return GENERIC;
    if (!unlink) {
      const check = checkDependencyLink(dependencies, predecessorId, successorId);
      if (check !== 'ok') return dependencyErrorKey({ code: check });
    }
    ensureDependencyCommands(app);
    const outcome = await app.commands.run(unlink ? 'dependency.unlink' : 'dependency.link', { predecessorId, successorId, dependencies }, { silent: true });
    return outcome.ok ? null : dependencyErrorKey(outcome.error);
  } catch (error) {
    return dependencyErrorKey(error);
  }
}
