// Row rules of a merge between stores, over put changes: leaving out the
// sample data and everything that hangs on it, and folding one default list
// into another.
import { compositeKeySeparator } from '../../core/records/entity-registry';
import type { SyncChange } from '../wire-records';

const truthy = (value: unknown): boolean => value === 1 || value === true || value === '1';
const field = (change: SyncChange, name: string): unknown => change.data?.[name];
const key = (entity: string, id: unknown) => `${entity}\u0000${String(id)}`;

const sampleRoots = new Set(['list', 'project', 'tag', 'task', 'template', 'smart_list']);

function sampleKeys(rows: readonly SyncChange[]): Set<string> {
  const sample = new Set(rows.filter((r) => sampleRoots.has(r.entity) && truthy(field(r, 'is_sample'))).map((r) => key(r.entity, r.id)));
  // Lists under a sample list, and tasks in a sample list or under a sample task, until nothing is added.
  for (let grew = true; grew; ) {
    grew = false;
    for (const r of rows) {
      if (sample.has(key(r.entity, r.id))) continue;
      const inSample =
        r.entity === 'list'
          ? sample.has(key('list', field(r, 'parent_id')))
          : r.entity === 'task' && (sample.has(key('list', field(r, 'list_id'))) || sample.has(key('task', field(r, 'parent_id'))));
      if (inSample) {
        sample.add(key(r.entity, r.id));
        grew = true;
      }
    }
  }
  return sample;
}

/** The rows without the sample data and what hangs on it. */
export function withoutSampleRows(rows: readonly SyncChange[]): SyncChange[] {
  const sample = sampleKeys(rows);
  const is = (entity: string, id: unknown) => sample.has(key(entity, id));
  const hangsOnSample = (r: SyncChange): boolean => {
    switch (r.entity) {
      case 'comment':
      case 'attachment':
      case 'time_entry':
      case 'task_version':
        return is('task', field(r, 'task_id'));
      case 'event':
        return is('task', field(r, 'task_id')) || is(String(field(r, 'entity_type')), field(r, 'entity_id'));
      case 'task_list':
        return is('task', field(r, 'task_id')) || is('list', field(r, 'list_id'));
      case 'task_tag':
        return is('task', field(r, 'task_id')) || is('tag', field(r, 'tag_id'));
      case 'list_project':
        return is('list', field(r, 'list_id')) || is('project', field(r, 'project_id'));
      case 'task_dependency':
        return is('task', field(r, 'predecessor_id')) || is('task', field(r, 'successor_id'));
      default:
        return is(r.entity, r.id) || truthy(field(r, 'is_sample'));
    }
  };
  return rows.filter((r) => !hangsOnSample(r));
}

/** The first live list put marked default, or null. */
export function defaultListId(rows: readonly SyncChange[]): string | null {
  const found = rows.find((r) => r.entity === 'list' && r.op === 'put' && field(r, 'deleted_at') == null && truthy(field(r, 'is_default')));
  return found ? found.id : null;
}

const withData = (r: SyncChange, patch: Record<string, unknown>, id = r.id): SyncChange => ({ ...r, id, data: { ...r.data, ...patch } });

/** The source's default list folded into the target's: its rows move there, the list itself stays behind. */
export function intoDefaultList(source: readonly SyncChange[], target: readonly SyncChange[]): SyncChange[] {
  const from = defaultListId(source);
  const to = defaultListId(target);
  if (from === null || to === null || from === to) return [...source];
  const out: SyncChange[] = [];
  for (const r of source) {
    const dropped =
      (r.entity === 'list' && r.id === from) ||
      (r.entity === 'list_project' && field(r, 'list_id') === from) ||
      (r.entity === 'event' && field(r, 'entity_type') === 'list' && field(r, 'entity_id') === from);
    if (dropped) continue;
    if (r.entity === 'task' && field(r, 'list_id') === from) out.push(withData(r, { list_id: to }));
    else if (r.entity === 'task_list' && field(r, 'list_id') === from) {
      out.push(withData(r, { list_id: to }, `${String(field(r, 'task_id'))}${compositeKeySeparator}${to}`));
    } else if (r.entity === 'list' && field(r, 'parent_id') === from) out.push(withData(r, { parent_id: to }));
    else out.push(r);
  }
  return out;
}

export const rowKey = (r: { entity: string; id: string }): string => key(r.entity, r.id);

/** A task put that is not a tombstone. */
export const isLiveTask = (r: SyncChange): boolean => r.entity === 'task' && field(r, 'deleted_at') == null;
