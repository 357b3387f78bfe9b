// The tags shown on task rows, read for a set of tasks or for the whole store.
import type { TaskTagBrief } from '../../core/records/records';
import type { ColumnRows } from '../executor';
import { columnAt, inChunks, placeholders, TASK_SLICE, type RepoContext } from './context';

const TAG_COLUMNS = 'SELECT tt.task_id, t.id, t.name, t.color FROM task_tags tt JOIN tags t ON t.id = tt.tag_id WHERE t.deleted_at IS NULL';

function tagsByTask(tables: readonly ColumnRows[]): Map<string, TaskTagBrief[]> {
  const map = new Map<string, TaskTagBrief[]>();
  for (const table of tables) {
    const [taskId, id, name, color] = ['task_id', 'id', 'name', 'color'].map((c) => columnAt(table, c)) as number[];
    for (const r of table.rows) {
      const list = map.get(String(r[taskId])) ?? [];
      list.push({ id: String(r[id]), name: String(r[name]), color: (r[color] ?? null) as string | null });
      map.set(String(r[taskId]), list);
    }
  }
  return map;
}

export async function tagsFor(ctx: RepoContext, taskIds: readonly string[]): Promise<Map<string, TaskTagBrief[]>> {
  const tables = await inChunks(taskIds, TASK_SLICE, async (slice) => [
    await ctx.selectColumns(`${TAG_COLUMNS} AND tt.task_id IN (${placeholders(slice.length)}) ORDER BY t.name, t.id`, slice),
  ]);
  return tagsByTask(tables);
}

/** Every task's tags in one query, for reads of the whole store. */
export async function allTags(ctx: RepoContext): Promise<Map<string, TaskTagBrief[]>> {
  return tagsByTask([await ctx.selectColumns(`${TAG_COLUMNS} ORDER BY t.name, t.id`)]);
}
