-- A small store of Nivora 1.x (schema 19), for the import's tests. Nested lists,
-- a status 1.x allowed and today's program does not, a due date at 09:00 local
-- time in Riyadh (06:00Z), a tag link to a tag that is gone, a time total, a
-- done task, and two attachments of which only one has its file.
CREATE TABLE schema_meta (id INTEGER PRIMARY KEY, version INTEGER NOT NULL);
INSERT INTO schema_meta VALUES (1, 19);
CREATE TABLE lists (id TEXT PRIMARY KEY, title TEXT, due_date TEXT, color TEXT, "order" INTEGER, parent_id TEXT, locked INTEGER,
  created_at TEXT, updated_at TEXT);
CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT, color TEXT, "order" INTEGER, locked INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE tags (id TEXT PRIMARY KEY, name TEXT, color TEXT);
CREATE TABLE tasks (id TEXT PRIMARY KEY, list_id TEXT, title TEXT, description TEXT, status TEXT, importance TEXT, urgency TEXT,
  weight INTEGER, start_date TEXT, due_date TEXT, "order" INTEGER, completed_at TEXT, parent_id TEXT, auto_complete INTEGER,
  recurrence TEXT, time_spent_seconds INTEGER, timer_started_at TEXT, time_estimate_seconds INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE comments (id TEXT PRIMARY KEY, task_id TEXT, body TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE attachments (id TEXT PRIMARY KEY, task_id TEXT, name TEXT, path TEXT, size INTEGER, created_at TEXT);
CREATE TABLE list_projects (list_id TEXT, project_id TEXT);
CREATE TABLE task_lists (task_id TEXT, list_id TEXT, "order" INTEGER);
CREATE TABLE task_tags (task_id TEXT, tag_id TEXT);

INSERT INTO lists VALUES ('v1home', 'Home', NULL, '#3b82f6', 0, NULL, 0, '2025-01-01T08:00:00.000Z', '2025-01-02T08:00:00.000Z');
INSERT INTO lists VALUES ('v1garden', 'Garden', NULL, NULL, 1, 'v1home', 1, '2025-01-01T08:00:00.000Z', '2025-01-02T08:00:00.000Z');
INSERT INTO projects VALUES ('v1proj', 'House', NULL, 0, 0, '2025-01-01T08:00:00.000Z', '2025-01-02T08:00:00.000Z');
INSERT INTO list_projects VALUES ('v1home', 'v1proj');
INSERT INTO tags VALUES ('v1tag', 'errands', '#ef4444');
INSERT INTO tasks VALUES ('v1t1', 'v1home', '  Water the plants  ', 'twice a week', 'blocked', 'high', 'none', 3, NULL,
  '2026-03-10T06:00:00.000Z', 0, NULL, NULL, 1, '{"freq":"weekly","interval":1}', 3600, NULL, 0,
  '2025-01-03T08:00:00.000Z', '2025-01-04T08:00:00.000Z');
INSERT INTO tasks VALUES ('v1t2', 'v1garden', 'Buy seeds', NULL, 'done', 'none', 'low', 1, NULL, NULL, 1,
  '2025-02-01T10:00:00.000Z', NULL, 0, NULL, 0, NULL, NULL, '2025-01-03T08:00:00.000Z', '2025-02-01T10:00:00.000Z');
INSERT INTO tasks VALUES ('v1t3', 'v1garden', 'Pick the tomatoes', NULL, 'wip', 'none', 'none', 1, NULL, NULL, 0,
  NULL, 'v1t2', 1, NULL, 0, NULL, NULL, '2025-01-03T08:00:00.000Z', '2025-01-03T08:00:00.000Z');
INSERT INTO task_lists VALUES ('v1t1', 'v1home', 0), ('v1t2', 'v1garden', 0), ('v1t2', 'v1home', NULL);
INSERT INTO task_tags VALUES ('v1t1', 'v1tag'), ('v1t2', 'v1gone');
INSERT INTO comments VALUES ('v1c1', 'v1t1', 'The ferns too', '2025-01-05T08:00:00.000Z', '2025-01-06T08:00:00.000Z');
INSERT INTO attachments VALUES ('v1a1', 'v1t1', 'plan.txt', '/home/u/.config/com.nivora.tasks/attachments/v1a1-plan.txt', 5,
  '2025-01-05T08:00:00.000Z');
INSERT INTO attachments VALUES ('v1a2', 'v1t1', 'lost.pdf', '/home/u/.config/com.nivora.tasks/attachments/v1a2-lost.pdf', 9,
  '2025-01-05T08:00:00.000Z');
