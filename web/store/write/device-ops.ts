// Write ops of the device-only tables: locks, timer, device meta, pending commits, reminders.
import { NotFoundError } from '../../core/errors';
import { assertId } from '../../core/ids';
import { reminderLedgerEntrySchema, timerStateSchema } from '../../core/records/records';
import { params, type WriteComposer } from './composer';
import type { OpOf } from './ops';
import { jsonValue } from './shared';

function lockEntity(type: unknown, op: string): 'list' | 'project' {
  if (type !== 'list' && type !== 'project') throw new RangeError(`unknown lock op ${op}`);
  return type;
}

export function lockSet(c: WriteComposer, op: OpOf<'lock.set'>): void {
  const type = lockEntity(op.entityType, op.kind);
  assertId(op.entityId);
  const p = params();
  const [t, id] = [p(type), p(op.entityId)];
  c.add(
    `INSERT INTO local_locks (entity_type, entity_id) SELECT ${t}, ${id} ` +
      `WHERE NOT EXISTS (SELECT 1 FROM local_locks WHERE entity_type = ${t} AND entity_id = ${id})`,
    p,
  );
  (type === 'list' ? c.scope.listIds : c.scope.projectIds).add(op.entityId);
}

export function lockClear(c: WriteComposer, op: OpOf<'lock.clear'>): void {
  const type = lockEntity(op.entityType, op.kind);
  const p = params();
  c.add(`DELETE FROM local_locks WHERE entity_type = ${p(type)} AND entity_id = ${p(op.entityId)}`, p);
  (type === 'list' ? c.scope.listIds : c.scope.projectIds).add(op.entityId);
}

export async function lockClearAll(c: WriteComposer): Promise<void> {
  for (const r of await c.executor.select('SELECT entity_type, entity_id FROM local_locks')) {
    (r.entity_type === 'list' ? c.scope.listIds : c.scope.projectIds).add(String(r.entity_id));
  }
  c.add('DELETE FROM local_locks');
}

const TIMER_COLUMNS: [string, string][] = [
  ['task_id', 'taskId'], ['state', 'state'], ['session_started_at', 'sessionStartedAt'], ['segment_started_at', 'segmentStartedAt'],
  ['banked_s', 'bankedS'], ['paused_at', 'pausedAt'], ['pause_reason', 'pauseReason'], ['idle_pending_s', 'idlePendingS'],
  ['focus_started_at', 'focusStartedAt'], ['focus_length_min', 'focusLengthMin'], ['focus_state', 'focusState'],
  ['last_alive_at', 'lastAliveAt'],
];

export function timerSet(c: WriteComposer, op: OpOf<'timer.set'>): void {
  const parsed = timerStateSchema.safeParse(op.state);
  if (!parsed.success) throw new RangeError(`invalid timer state: ${parsed.error.issues.map((i) => i.message).join('; ')}`);
  const state = parsed.data as unknown as Record<string, string | number | null>;
  c.add('DELETE FROM timer_state');
  const p = params();
  const values = TIMER_COLUMNS.map(([, field]) => p(state[field] ?? null));
  c.add(`INSERT INTO timer_state (${TIMER_COLUMNS.map(([col]) => col).join(', ')}) VALUES (${values.join(', ')})`, p);
  c.scope.taskIds.add(parsed.data.taskId);
}

export const timerClear = (c: WriteComposer): void => c.add('DELETE FROM timer_state');

export function timerHeartbeat(c: WriteComposer, op: OpOf<'timer.heartbeat'>): void {
  const p = params();
  c.add(`UPDATE timer_state SET last_alive_at = ${p(op.at)} WHERE state = 'running'`, p);
}

export function deviceMetaSet(c: WriteComposer, op: OpOf<'deviceMeta.set'>): void {
  const p = params();
  c.add(
    `INSERT INTO device_meta (key, value) VALUES (${p(op.key)}, ${p(op.value)}) ON CONFLICT(key) DO UPDATE SET value = excluded.value`,
    p,
  );
}

export function pendingCommitInsert(c: WriteComposer, op: OpOf<'pendingCommit.insert'>): void {
  const r = op.row;
  assertId(r.id);
  const p = params();
  const values = [p(r.id), p(r.kind), p(jsonValue(r.payload ?? {})), p(r.commitAt), p(r.createdAt), '0'];
  c.add(
    `INSERT INTO pending_commits (id, kind, payload, commit_at, created_at, attempts) VALUES (${values.join(', ')}) ON CONFLICT(id) DO NOTHING`,
    p,
  );
}

export function pendingCommitRemove(c: WriteComposer, op: OpOf<'pendingCommit.remove'>): void {
  const p = params();
  c.add(`DELETE FROM pending_commits WHERE id = ${p(op.id)}`, p);
}

export function reminderUpsert(c: WriteComposer, op: OpOf<'reminder.upsert'>): void {
  const parsed = reminderLedgerEntrySchema.safeParse(op.entry);
  if (!parsed.success) throw new RangeError(`invalid reminder entry: ${parsed.error.issues.map((i) => i.message).join('; ')}`);
  const e = parsed.data;
  const d = params();
  c.add(`DELETE FROM reminder_ledger WHERE task_id = ${d(e.taskId)}`, d);
  const p = params();
  const task = p(e.taskId);
  c.add(
    'INSERT INTO reminder_ledger (task_id, fire_signature, fired_at, snoozed_until) ' +
      `SELECT ${task}, ${p(e.fireSignature)}, ${p(e.firedAt)}, ${p(e.snoozedUntil)} WHERE EXISTS (SELECT 1 FROM tasks WHERE id = ${task})`,
    p,
    { expect: { rowsAffected: 1 }, onMiss: new NotFoundError('task', e.taskId) },
  );
}

export function reminderRemove(c: WriteComposer, op: OpOf<'reminder.remove'>): void {
  const p = params();
  c.add(`DELETE FROM reminder_ledger WHERE task_id = ${p(op.taskId)}`, p);
}
