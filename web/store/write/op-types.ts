// Small shapes shared by write ops and their handlers.

/** One outline change: the task's new parent and sibling order. */
export interface OutlineUpdate {
  id: string;
  parentId: string | null;
  order: number;
}

export type RestoreEntity =
  | 'lists' | 'projects' | 'tags' | 'tasks' | 'comments' | 'attachments' | 'time_entries' | 'templates'
  | 'smart_lists' | 'task_dependencies' | 'task_lists' | 'task_tags' | 'list_projects' | 'events' | 'task_versions';
