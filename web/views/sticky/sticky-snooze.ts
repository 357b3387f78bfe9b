// The tasks whose reminder the user snoozed into the future: the next-task
// window passes them over until the snooze runs out.
export type SnoozeEntry = { readonly taskId: string; readonly snoozedUntil?: string | null };

export function snoozedTaskIds(entries: readonly SnoozeEntry[], now: Date): ReadonlySet<string> {
  const at = now.getTime();
  const ids = new Set<string>();
  for (const e of entries) {
    const until = e.snoozedUntil ?? null;
    // An unreadable instant snoozes nothing: the task stays a candidate.
    if (until !== null && Date.parse(until) > at) ids.add(e.taskId);
  }
  return ids;
}
