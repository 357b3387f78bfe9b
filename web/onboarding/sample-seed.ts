// Seeds the sample workspace into the open store once: merged with what the
// store holds (its default list, its tags), with reminders that would already
// have fired marked as fired, all in one system batch.
import { applySeed } from '../commands/families/store-setup';
import { addDays, isLocalTime } from '../core/calendar/local-date';
import { instantMsAt, localDateOf, zoneOffsetMinutes, type ZoneFn } from '../core/calendar/zone';
import type { IdGenerator } from '../core/ids';
import { K } from '../core/k';
import type { List, Project, Tag } from '../core/records/records';
import { reminderFireSignature, reminderFireTime } from '../app/reminders/reminder-plan';
import type { WriteOp } from '../store/write/ops';
import { demoDataset } from './demo-dataset';
import { buildDemoWorkspace, sampleId } from './demo-workspace';

export type SeedRepos = {
  apply(ops: readonly WriteOp[], context: { now: string; origin: string; system?: boolean }): Promise<unknown>;
  readonly projects: { list(opts?: { includeDeleted?: boolean }): Promise<readonly Project[]> };
  readonly lists: { list(opts?: { includeDeleted?: boolean }): Promise<readonly List[]> };
  readonly tags: { list(opts?: { includeDeleted?: boolean }): Promise<readonly Tag[]> };
};

export type SeedDeps = {
  readonly repos: SeedRepos;
  readonly lang: 'en' | 'ar';
  readonly now: Date;
  readonly deviceId: string;
  readonly ids: IdGenerator;
  /** The preference allDayReminderTime, as stored. */
  readonly allDayReminderTime: unknown;
  readonly zone?: ZoneFn;
};

const SAMPLE_LIST_MINE = sampleId('list', 'l-mine');

/** Marks as fired every reminder of the seed that falls before tomorrow. */
export function reminderMarks(ops: readonly WriteOp[], now: Date, allDayTime: string, zone: ZoneFn): WriteOp[] {
  const tomorrow = instantMsAt(addDays(localDateOf(now, zone), 1), '00:00', zone);
  const marks: WriteOp[] = [];
  for (const op of ops) {
    if (op.kind !== 'task.insert' || op.row.status === 'done') continue;
    const task = { id: op.row.id, dueDate: op.row.dueDate ?? null, dueTime: op.row.dueTime ?? null, reminderOffsetMin: op.row.reminderOffsetMin ?? null };
    const prefs = { allDayReminderTime: allDayTime };
    const signature = reminderFireSignature(task, prefs);
    const fire = reminderFireTime(task, prefs, zone);
    if (signature === null || fire === null || Date.parse(fire) >= tomorrow) continue;
    marks.push({ kind: 'reminder.upsert', entry: { taskId: task.id, fireSignature: signature, firedAt: now.toISOString(), snoozedUntil: null } });
  }
  return marks;
}

/** Seeds the sample unless this store was seeded before; answers whether it wrote. */
export async function seedSample(deps: SeedDeps): Promise<boolean> {
  const now = deps.now.toISOString();
  const projects = await deps.repos.projects.list({ includeDeleted: true });
  const sampleProjects = new Set(demoDataset.projects.map((p) => sampleId('project', p.id)));
  if (projects.some((p) => sampleProjects.has(p.id))) return false;
  const built = buildDemoWorkspace(demoDataset, { profile: 'sample', lang: deps.lang, today: now, deviceId: deps.deviceId, ids: deps.ids, ...(deps.zone ? { zone: deps.zone } : {}) });
  const lists = await deps.repos.lists.list();
  const tags = await deps.repos.tags.list({ includeDeleted: true });
  // With a default list in the store, the sample's "My tasks" goes into it.
  const ops = lists.some((l) => l.isDefault && l.deletedAt === null)
    ? built.ops.map((op) => (op.kind === 'list.insert' && op.row.id === SAMPLE_LIST_MINE ? { ...op, row: { ...op.row, isDefault: true } } : op))
    : built.ops;
  const merged = applySeed({ lists, tags }, { seed: { ops } }, now).writes;
  const allDay = isLocalTime(deps.allDayReminderTime) ? deps.allDayReminderTime : K.allDayReminderTime;
  const marks = reminderMarks(merged, deps.now, allDay, deps.zone ?? zoneOffsetMinutes);
  await deps.repos.apply([...merged, ...marks], { now, origin: 'sample', system: true });
  return true;
}
