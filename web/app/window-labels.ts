// Window labels as the host gives them: a page's own, read from its start
// URL, and the labels of the other open windows, asked of the host.
import { z } from 'zod';
import type { WindowRole } from './boot-steps';

type Invoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

const WINDOW_ID = /^[A-Za-z0-9_-]{1,64}$/;

/** A task window is "task-" and its task id; every other window is named by its role. */
export function pageLabelOf(role: WindowRole, query: string): string {
  if (role !== 'task') return role;
  const id = new URLSearchParams(query.startsWith('?') ? query.slice(1) : query).get('id') ?? '';
  return WINDOW_ID.test(id) ? `task-${id}` : role;
}

const labelsSchema = z.array(z.string().min(1));

// The native menu surface never holds edits, so it takes no part in a flush.
const SURFACE = 'popup-surface';

/**
 * The labels of every open window but `own`. Rejects when the host cannot
 * list them or answers something that is not a list of labels.
 */
export async function otherWindowLabels(invoke: Invoke, own: string): Promise<string[]> {
  const parsed = labelsSchema.safeParse(await invoke('plugin:window|get_all_windows', {}));
  if (!parsed.success) throw new Error('the host answered an invalid window list');
  return parsed.data.filter((label) => label !== own && label !== SURFACE);
}
