// The activity stream of one task in the editor: its comments and its
// changes as items, and its files with whether they can be opened here.
import { canEditComment, liveComments, type Viewer } from '../../core/comments';
import { tryEpochMs } from '../../core/calendar/zone';
import type { ActivityEvent, Attachment, Comment } from '../../core/records/records';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { activitySentence } from './activity-sentence';
import { trackedMinutes } from './timer-cards';
import { rowsById } from './view-index';

export type ChangeItem = {
  readonly kind: 'change';
  readonly id: string;
  readonly at: string;
  readonly event: {
    readonly id: string;
    readonly type: string;
    readonly who: { readonly id: string | null; readonly name: string | null; readonly gender: string | null };
    readonly task: null;
    readonly from: unknown;
    readonly to: unknown;
    readonly lists: readonly string[];
    readonly at: string;
    readonly locked: false;
    readonly unread: false;
  };
  readonly icon: string;
};

const commentKinds: ReadonlySet<string> = new Set(['commentAdded', 'commentEdited', 'commentDeleted']);
const renamed: Readonly<Record<string, string>> = {
  timerResume: 'timerResume', commentEdited: 'commentEdit', commentDeleted: 'commentDelete', movedToTop: 'unnested',
};
const kept: ReadonlySet<string> = new Set(['timerStart', 'comment', 'done', 'created', 'deleted']);
const icons: Readonly<Record<string, string>> = { timerStart: 'obj.timerWindow', status: 'field.status', created: 'act.add' };
const unprefixed = (v: unknown, prefix: string) => (typeof v === 'string' && v.startsWith(prefix) ? v.slice(prefix.length) : null);

type Typed = { type: string; from?: unknown; to?: unknown; lists?: string[] } | null;

// Values a sentence needs but lacks make it a plain "updated" item.
function itemType(type: string, v: Readonly<Record<string, unknown>>, listName: (id: string) => string | null): Typed {
  const names = (value: unknown) => (Array.isArray(value) ? value : []).map((id) => listName(String(id))).filter((n): n is string => n !== null);
  switch (type) {
    case 'listsAdded':
    case 'listsRemoved': {
      const lists = names(type === 'listsAdded' ? v.added : v.removed);
      return lists.length > 0 ? { type, lists } : null;
    }
    case 'timerPause':
      return { type: v.reason === 'idle' ? 'timerPauseIdle' : v.reason === 'focus_end' ? 'timerPauseFocus' : 'timerPause' };
    case 'rolled':
      return typeof v.to === 'string' ? { type, to: v.to } : null;
    case 'tracked':
      return typeof v.seconds === 'number' && v.seconds > 0 ? { type, to: trackedMinutes(v.seconds) } : null;
    case 'status': {
      const from = unprefixed(v.from, 'status.');
      const to = unprefixed(v.to, 'status.');
      return from !== null && to !== null ? { type, from, to } : null;
    }
    case 'priority': {
      const to = unprefixed(v.to, 'prio.');
      return to !== null ? { type, from: unprefixed(v.from, 'prio.'), to } : null;
    }
    case 'due':
      return v.field === 'dueDate' && typeof v.from === 'string' && typeof v.to === 'string' ? { type, from: v.from, to: v.to } : null;
    case 'moved': {
      const [from] = names(v.removed);
      const [to] = names(v.added);
      return from !== undefined && to !== undefined ? { type, from, to } : null;
    }
    default:
      if (Object.hasOwn(renamed, type)) return { type: renamed[type] };
      return kept.has(type) ? { type } : null;
  }
}

/** One change of the task as an editor item; null for records without a sentence. */
export function changeItemOf(event: ActivityEvent, viewerId: string | null, listName: (id: string) => string | null): ChangeItem | null {
  const sentence = activitySentence(event, viewerId, true);
  if (sentence === null) return null;
  const typed = itemType(sentence.type, sentence.values, listName) ?? { type: 'updated' };
  return {
    kind: 'change',
    id: event.id,
    at: event.at,
    event: {
      id: event.id,
      type: typed.type,
      who: { id: sentence.form === 'self' ? 'me' : event.actorId, name: event.actorName, gender: event.actorGender },
      task: null,
      from: typed.from ?? null,
      to: typed.to ?? null,
      lists: typed.lists ?? [],
      at: event.at,
      locked: false,
      unread: false,
    },
    icon: icons[typed.type] ?? 'act.edit',
  };
}

export type CommentItem = {
  readonly kind: 'comment';
  readonly id: string;
  readonly at: string;
  readonly authorId: string | null;
  readonly authorName: string | null;
  readonly body: string;
  readonly edited: boolean;
  readonly own: boolean;
  readonly index: number;
};

export type ActivityData = {
  readonly comments: readonly Comment[];
  readonly events: readonly ActivityEvent[];
  readonly attachments: readonly Attachment[];
};

export type ActivityOptions = {
  readonly filter: string;
  readonly viewer: Viewer;
  readonly filesHere: boolean;
  readonly fileExists?: (attachment: Attachment) => boolean;
};

const atMs = (at: string) => tryEpochMs(at) ?? Number.NEGATIVE_INFINITY;

export function taskActivityCards({ model }: { model: WorkspaceModel }) {
  const rows = rowsById(model);
  const listNames = new Map(model.lists.filter((l) => !l.hidden).map((l) => [l.list.id, l.list.title]));
  const listName = (id: string) => listNames.get(id) ?? null;
  const task = (id: string) => {
    const row = rows.get(id);
    return row === undefined ? null : { id, title: row.task.title, readonly: row.access === 'viewer' };
  };
  return {
    task,
    card(taskId: string, data: ActivityData, options: ActivityOptions) {
      const shown = task(taskId);
      const readonly = shown?.readonly ?? true;
      const comments: CommentItem[] = liveComments(data.comments.filter((c) => c.taskId === taskId)).map((c, index) => ({
        kind: 'comment', id: c.id, at: c.createdAt, authorId: c.authorId, authorName: c.authorName, body: c.body,
        edited: c.editedAt !== null, own: !readonly && canEditComment(c, options.viewer), index,
      }));
      const changes = data.events
        .filter((e) => e.taskId === taskId && !commentKinds.has(e.kind))
        .map((e) => changeItemOf(e, options.viewer.userId, listName))
        .filter((item): item is ChangeItem => item !== null)
        .map((item, at) => ({ item, at }))
        .sort((a, b) => atMs(b.item.at) - atMs(a.item.at) || a.at - b.at)
        .map((k) => k.item);
      const stream =
        options.filter === 'comments' ? comments
          : options.filter === 'changes' ? changes
            : [...changes.slice(0, 1), ...comments, ...changes.slice(1)];
      const files = data.attachments
        .filter((a) => a.taskId === taskId && a.deletedAt === null)
        .map((a) => {
          const present = options.filesHere && (options.fileExists ? options.fileExists(a) : (a.localPath ?? null) !== null);
          return { id: a.id, name: a.name, sizeBytes: a.sizeBytes, missing: !present, canOpen: present };
        });
      return { task: shown, files, stream, comments: comments.length, total: comments.length + changes.length };
    },
  };
}
