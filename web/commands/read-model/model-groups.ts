// Which parts of a window's data a change of some entities concerns.

export const modelGroups = Object.freeze({
  lists: ['list', 'project', 'list_project', 'task', 'task_list', 'local_lock'],
  tasks: ['task', 'task_list', 'task_tag', 'tag', 'local_lock', 'time_entry', 'comment', 'attachment'],
  editor: ['comment', 'attachment', 'time_entry', 'task_dependency', 'event'],
  timer: ['timer_state', 'time_entry'],
  smart: ['smart_list', 'template'],
  activity: ['event', 'time_entry', 'task'],
  reminders: ['task', 'reminder_ledger', 'local_lock'],
  pendingCommits: ['pending_commit'],
} as const satisfies Record<string, readonly string[]>);

export type ModelGroup = keyof typeof modelGroups;

// Writers and events name entities in either spelling; some names stand for several tables.
const aliases: Readonly<Record<string, readonly string[]>> = Object.freeze({
  lock: ['local_lock'],
  listProject: ['list_project'],
  taskTag: ['task_tag'],
  timeEntry: ['time_entry'],
  dependency: ['task_dependency'],
  smartList: ['smart_list'],
  timer: ['timer_state'],
  reminder: ['reminder_ledger'],
  pendingCommit: ['pending_commit'],
  attachmentFile: ['attachment'],
  membership: ['task_list', 'task'],
  version: ['task', 'task_list', 'task_tag', 'tag', 'event'],
  restore: [
    'list', 'project', 'list_project', 'task', 'task_list', 'task_tag', 'tag', 'comment',
    'attachment', 'time_entry', 'task_dependency', 'smart_list', 'template', 'event',
  ],
});

export function expandEntities(entities: readonly string[]): Set<string> {
  const out = new Set<string>();
  for (const name of entities) for (const table of Object.hasOwn(aliases, name) ? aliases[name] : [name]) out.add(table);
  return out;
}

export function modelGroupsFor(entities: readonly string[]): Set<ModelGroup> {
  const names = expandEntities(entities);
  const out = new Set<ModelGroup>();
  for (const [group, members] of Object.entries(modelGroups) as [ModelGroup, readonly string[]][]) {
    if (members.some((m) => names.has(m))) out.add(group);
  }
  return out;
}
