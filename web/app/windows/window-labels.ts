// The labels of the other open windows, as the host lists them.
import { z } from 'zod';

import type { Invoke } from '../bridge/bridge';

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
