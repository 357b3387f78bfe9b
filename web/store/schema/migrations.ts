// The migration ladder: 26 steps that bring any earlier store to the current schema.
import { legacyDueUpdates } from './legacy-due-step';
import type { AddColumn, MigrationStep, StoreRole } from './migration-step';
import { dropVersionTrigger, finalVersionTrigger, firstVersionTrigger, secondVersionTrigger } from './trigger';

const both: readonly StoreRole[] = ['client', 'server'];
const clientOnly: readonly StoreRole[] = ['client'];

const add = (table: string, column: string, type: string): AddColumn => ({
  table,
  column,
  statement: `ALTER TABLE ${table} ADD COLUMN ${column} ${type}`,
});
const addTo = (table: string, columns: [string, string][]): AddColumn[] => columns.map(([c, t]) => add(table, c, t));
const index = (name: string, table: string, columns: string, unique = false): string =>
  `CREATE ${unique ? 'UNIQUE ' : ''}INDEX IF NOT EXISTS ${name} ON ${table} (${columns})`;

const lifecycle: [string, string][] = [
  ['deleted_at', 'TEXT'],
  ['row_origin', 'TEXT'],
  ['is_sample', 'INTEGER NOT NULL DEFAULT 0'],
  ['extra_json', 'TEXT'],
];
const withoutSample = lifecycle.filter(([c]) => c !== 'is_sample');

const syncedTables = [
  'lists', 'projects', 'tags', 'tasks', 'comments', 'task_lists', 'task_tags', 'list_projects', 'events',
  'task_versions', 'attachments', 'time_entries', 'templates', 'smart_lists', 'task_dependencies',
];

const EPOCH = '1970-01-01T00:00:00.000Z';

export const storeMigrations: readonly MigrationStep[] = Object.freeze([
  {
    version: 1,
    ddl: [
      'CREATE TABLE lists (id TEXT PRIMARY KEY, title TEXT NOT NULL, due_date TEXT, color TEXT, "order" INTEGER NOT NULL, ' +
        'parent_id TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)',
      'CREATE TABLE tasks (id TEXT PRIMARY KEY, list_id TEXT NOT NULL REFERENCES lists(id) ON DELETE CASCADE, ' +
        'title TEXT NOT NULL, status TEXT NOT NULL, due_date TEXT, "order" INTEGER NOT NULL, completed_at TEXT, ' +
        'parent_id TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)',
      index('idx_tasks_list_id', 'tasks', 'list_id'),
      index('idx_tasks_due_date', 'tasks', 'due_date'),
      index('idx_tasks_status', 'tasks', 'status'),
    ],
  },
  {
    version: 2,
    ddl: [
      'ALTER TABLE tasks ADD COLUMN description TEXT',
      "ALTER TABLE tasks ADD COLUMN priority TEXT NOT NULL DEFAULT 'none'",
      "ALTER TABLE tasks ADD COLUMN urgency TEXT NOT NULL DEFAULT 'none'",
      'CREATE TABLE tags (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, color TEXT)',
      'CREATE TABLE task_tags (task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'tag_id TEXT NOT NULL REFERENCES tags(id) ON DELETE CASCADE, PRIMARY KEY (task_id, tag_id))',
      index('idx_task_tags_tag_id', 'task_tags', 'tag_id'),
      index('idx_task_tags_task_id', 'task_tags', 'task_id'),
    ],
  },
  {
    version: 3,
    ddl: ['ALTER TABLE tasks ADD COLUMN auto_complete INTEGER NOT NULL DEFAULT 1', index('idx_tasks_parent_id', 'tasks', 'parent_id')],
  },
  {
    version: 4,
    ddl: [
      'CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, color TEXT, "order" INTEGER NOT NULL, ' +
        'created_at TEXT NOT NULL, updated_at TEXT NOT NULL)',
      'CREATE TABLE list_projects (list_id TEXT NOT NULL REFERENCES lists(id) ON DELETE CASCADE, ' +
        'project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE, PRIMARY KEY (list_id, project_id))',
      index('idx_list_projects_project_id', 'list_projects', 'project_id'),
      index('idx_list_projects_list_id', 'list_projects', 'list_id'),
    ],
  },
  {
    version: 5,
    ddl: [
      'ALTER TABLE lists ADD COLUMN locked INTEGER NOT NULL DEFAULT 0',
      'ALTER TABLE projects ADD COLUMN locked INTEGER NOT NULL DEFAULT 0',
    ],
  },
  {
    version: 6,
    ddl: [
      'CREATE TABLE attachments (id TEXT PRIMARY KEY, task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'name TEXT NOT NULL, path TEXT NOT NULL, size INTEGER, created_at TEXT NOT NULL)',
      index('idx_attachments_task_id', 'attachments', 'task_id'),
    ],
  },
  {
    version: 7,
    ddl: [
      'CREATE TABLE task_lists (task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'list_id TEXT NOT NULL REFERENCES lists(id) ON DELETE CASCADE, "order" INTEGER NOT NULL, PRIMARY KEY (task_id, list_id))',
      index('idx_task_lists_list_id', 'task_lists', 'list_id'),
      'INSERT OR IGNORE INTO task_lists (task_id, list_id, "order") SELECT id, list_id, "order" FROM tasks WHERE parent_id IS NULL',
    ],
  },
  {
    version: 8,
    ddl: [
      'CREATE TABLE comments (id TEXT PRIMARY KEY, task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'body TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL)',
      index('idx_comments_task_id', 'comments', 'task_id'),
    ],
  },
  { version: 9, ddl: ['ALTER TABLE tasks RENAME COLUMN priority TO importance'] },
  { version: 10, ddl: ['ALTER TABLE tasks ADD COLUMN start_date TEXT'] },
  {
    version: 11,
    ddl: [
      "UPDATE tasks SET importance = 'medium' WHERE importance = 'none'",
      "UPDATE tasks SET urgency = 'medium' WHERE urgency = 'none'",
    ],
  },
  { version: 12, ddl: ['ALTER TABLE tasks ADD COLUMN weight INTEGER NOT NULL DEFAULT 1'] },
  { version: 13, ddl: ['ALTER TABLE tasks ADD COLUMN recurrence TEXT'] },
  {
    version: 14,
    ddl: [
      'ALTER TABLE tasks ADD COLUMN time_spent_seconds INTEGER NOT NULL DEFAULT 0',
      'ALTER TABLE tasks ADD COLUMN timer_started_at TEXT',
    ],
  },
  { version: 15, ddl: ['ALTER TABLE tasks ADD COLUMN time_estimate_seconds INTEGER'] },
  {
    version: 16,
    ddl: [
      'CREATE TABLE events (id TEXT PRIMARY KEY, at TEXT NOT NULL, entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, ' +
        'task_id TEXT, kind TEXT NOT NULL, payload TEXT NOT NULL)',
      index('idx_events_at', 'events', 'at'),
      index('idx_events_task_id', 'events', 'task_id'),
      index('idx_events_entity', 'events', 'entity_type, entity_id'),
    ],
  },
  {
    version: 17,
    ddl: [
      'CREATE TABLE task_versions (seq INTEGER PRIMARY KEY AUTOINCREMENT, task_id TEXT NOT NULL, snapshot TEXT NOT NULL, ' +
        'updated_at TEXT NOT NULL, captured_at TEXT NOT NULL)',
      index('idx_task_versions_task_id', 'task_versions', 'task_id'),
      firstVersionTrigger,
    ],
  },
  {
    version: 18,
    ddl: [
      'CREATE TABLE sync_ctl (id INTEGER PRIMARY KEY CHECK (id = 1), applying INTEGER NOT NULL DEFAULT 0, origin TEXT NOT NULL)',
      'ALTER TABLE task_versions ADD COLUMN id TEXT',
      "UPDATE task_versions SET id = task_id || ':' || seq WHERE id IS NULL",
      index('idx_task_versions_id', 'task_versions', 'id', true),
      dropVersionTrigger,
      secondVersionTrigger,
    ],
  },
  {
    version: 19,
    ddl: [
      'CREATE TABLE row_shares (entity TEXT NOT NULL, id TEXT NOT NULL, share_id TEXT NOT NULL, PRIMARY KEY (entity, id))',
      index('idx_row_shares_share', 'row_shares', 'share_id'),
      'CREATE TABLE shares (id TEXT PRIMARY KEY, entity TEXT NOT NULL, entity_id TEXT NOT NULL, title TEXT NOT NULL, ' +
        'role TEXT NOT NULL, status TEXT NOT NULL, owner_user_id TEXT, updated_at TEXT NOT NULL)',
    ],
  },
  {
    version: 20,
    addColumns: [
      ...addTo('lists', [...lifecycle, ['is_default', 'INTEGER NOT NULL DEFAULT 0']]),
      ...addTo('projects', lifecycle),
      ...addTo('tasks', lifecycle),
      ...addTo('tags', [...lifecycle, ['updated_at', 'TEXT']]),
      ...addTo('comments', withoutSample),
      add('attachments', 'extra_json', 'TEXT'),
    ],
    ddl: [
      index('idx_lists_deleted_at', 'lists', 'deleted_at'),
      index('idx_projects_deleted_at', 'projects', 'deleted_at'),
      index('idx_tasks_deleted_at', 'tasks', 'deleted_at'),
      index('idx_tags_deleted_at', 'tags', 'deleted_at'),
      index('idx_comments_deleted_at', 'comments', 'deleted_at'),
      index('idx_tasks_completed_at', 'tasks', 'completed_at'),
      index('idx_events_kind_at', 'events', 'kind, at'),
    ],
    data: { roles: both, build: () => [{ sql: 'UPDATE tags SET updated_at = $1 WHERE updated_at IS NULL', params: [EPOCH] }] },
  },
  {
    version: 21,
    addColumns: [add('tasks', 'due_time', 'TEXT'), add('tasks', 'reminder_offset_min', 'INTEGER')],
    ddl: [dropVersionTrigger, finalVersionTrigger],
    data: { roles: clientOnly, build: legacyDueUpdates },
  },
  {
    version: 22,
    ddl: [
      'CREATE TABLE time_entries (id TEXT PRIMARY KEY, task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'kind TEXT NOT NULL, seconds INTEGER NOT NULL, started_at TEXT NOT NULL, ended_at TEXT, device_id TEXT NOT NULL, ' +
        'author_id TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, deleted_at TEXT, row_origin TEXT)',
      index('idx_time_entries_task_id', 'time_entries', 'task_id'),
      index('idx_time_entries_started_at', 'time_entries', 'started_at'),
      'CREATE TABLE timer_state (task_id TEXT PRIMARY KEY REFERENCES tasks(id) ON DELETE CASCADE, ' +
        "state TEXT NOT NULL CHECK (state IN ('running', 'paused', 'paused_idle')), session_started_at TEXT NOT NULL, " +
        'segment_started_at TEXT, banked_s INTEGER NOT NULL DEFAULT 0, paused_at TEXT, ' +
        "pause_reason TEXT CHECK (pause_reason IS NULL OR pause_reason IN ('user', 'idle', 'focus_end')), " +
        'idle_pending_s INTEGER NOT NULL DEFAULT 0, focus_started_at TEXT, focus_length_min INTEGER, ' +
        "focus_state TEXT CHECK (focus_state IS NULL OR focus_state IN ('running', 'ended')), last_alive_at TEXT)",
    ],
    data: {
      roles: both,
      build: () => [
        {
          sql:
            'INSERT OR IGNORE INTO time_entries (id, task_id, kind, seconds, started_at, ended_at, device_id, author_id, ' +
            "created_at, updated_at, deleted_at, row_origin) SELECT 'te_imp_' || id, id, 'import', time_spent_seconds, " +
            "updated_at, NULL, 'v19-import', NULL, updated_at, updated_at, NULL, NULL FROM tasks WHERE time_spent_seconds > 0",
        },
      ],
    },
  },
  {
    version: 23,
    ddl: ['templates', 'smart_lists'].map(
      (table) =>
        `CREATE TABLE ${table} (id TEXT PRIMARY KEY, name TEXT NOT NULL, ${table === 'templates' ? 'payload_json' : 'rules_json'} TEXT NOT NULL, ` +
        'sort_order INTEGER NOT NULL, is_sample INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, ' +
        'deleted_at TEXT, row_origin TEXT)',
    ),
  },
  {
    version: 24,
    addColumns: [
      ...addTo('comments', [['author_id', 'TEXT'], ['author_name', 'TEXT'], ['edited_at', 'TEXT']]),
      ...addTo('events', [['actor_id', 'TEXT'], ['actor_name', 'TEXT'], ['actor_gender', 'TEXT']]),
      ...addTo('attachments', [
        ['added_by', 'TEXT'], ['mime', 'TEXT'], ['size_bytes', 'INTEGER'],
        ['updated_at', 'TEXT'], ['deleted_at', 'TEXT'], ['row_origin', 'TEXT'],
      ]),
    ],
    ddl: [
      'CREATE TABLE task_dependencies (id TEXT PRIMARY KEY, ' +
        'predecessor_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'successor_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE, created_at TEXT NOT NULL, ' +
        'updated_at TEXT NOT NULL, deleted_at TEXT, row_origin TEXT)',
      index('ux_task_dependencies_pair', 'task_dependencies', 'predecessor_id, successor_id', true),
      index('idx_task_dependencies_successor', 'task_dependencies', 'successor_id'),
      'CREATE TABLE attachment_files (attachment_id TEXT PRIMARY KEY REFERENCES attachments(id) ON DELETE CASCADE, ' +
        'local_path TEXT NOT NULL)',
    ],
    data: {
      roles: both,
      build: (context) => [
        { sql: 'UPDATE attachments SET size_bytes = size WHERE size_bytes IS NULL AND size IS NOT NULL' },
        { sql: 'UPDATE attachments SET updated_at = created_at WHERE updated_at IS NULL' },
        ...(context.role === 'client'
          ? [
              { sql: "INSERT OR IGNORE INTO attachment_files (attachment_id, local_path) SELECT id, path FROM attachments WHERE path <> ''" },
              { sql: "UPDATE attachments SET path = '' WHERE path <> ''" },
            ]
          : []),
      ],
    },
  },
  {
    version: 25,
    ddl: [
      "CREATE TABLE local_locks (entity_type TEXT NOT NULL CHECK (entity_type IN ('list', 'project')), " +
        'entity_id TEXT NOT NULL, PRIMARY KEY (entity_type, entity_id))',
      'CREATE TABLE reminder_ledger (task_id TEXT PRIMARY KEY REFERENCES tasks(id) ON DELETE CASCADE, ' +
        'fire_signature TEXT NOT NULL, fired_at TEXT, snoozed_until TEXT)',
      'CREATE TABLE device_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)',
      'CREATE TABLE pending_commits (id TEXT PRIMARY KEY, kind TEXT NOT NULL, payload TEXT NOT NULL, commit_at TEXT NOT NULL, ' +
        'created_at TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0)',
      index('idx_pending_commits_commit_at', 'pending_commits', 'commit_at'),
    ],
  },
  {
    version: 26,
    addColumns: [add('sync_ctl', 'proto', 'INTEGER NOT NULL DEFAULT 2')],
    ddl: [
      'CREATE TABLE sync_outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, entity TEXT NOT NULL, id TEXT NOT NULL, op TEXT NOT NULL, ' +
        'data TEXT, updated_at TEXT NOT NULL, origin TEXT NOT NULL, share_id TEXT)',
      index('idx_sync_outbox_share_seq', 'sync_outbox', 'share_id, seq'),
      index('idx_sync_outbox_entity_id', 'sync_outbox', 'entity, id'),
      'CREATE TABLE sync_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)',
      ...syncedTables.flatMap((t) => ['ai', 'au', 'ad'].map((s) => `DROP TRIGGER IF EXISTS sync_cap_${t}_${s}`)),
    ],
  },
] satisfies MigrationStep[]);
