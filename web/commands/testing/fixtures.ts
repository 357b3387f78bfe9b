// Small builders for engine tests: records with defaults, and fakes of the
// platform's journal and storage.
import type { List, Tag, Task } from '../../core/records/records';
import type { IdGenerator } from '../../core/ids';
import type { CommandRegistry, CommandResult } from '../definitions';
import type { JournalPort, SaveJournalEntry } from '../save-journal';
import { emptySnapshot, type DataSnapshot } from '../snapshot';

export const T0 = '2026-03-01T12:00:00.000Z';

export function makeTask(fields: Partial<Task> & { id: string }): Task {
  return {
    listId: 'list_a', parentId: null, title: fields.id, notes: null, status: 'todo', importance: 'none',
    urgency: 'none', effort: 1, startDate: null, dueDate: null, dueTime: null, reminderOffsetMin: null,
    recurrence: null, order: 0, completedAt: null, autoComplete: true, estimateSeconds: null, isSample: false,
    extra: null, tags: [], createdAt: T0, updatedAt: T0, deletedAt: null,
    ...fields,
  } as Task;
}

export function makeList(fields: Partial<List> & { id: string }): List {
  return {
    title: fields.id, color: null, order: 0, parentId: null, dueDate: null, isDefault: false, isSample: false,
    extra: null, createdAt: T0, updatedAt: T0, deletedAt: null, ...fields,
  } as List;
}

export function makeTag(fields: Partial<Tag> & { id: string; name: string }): Tag {
  return { color: null, isSample: false, extra: null, updatedAt: T0, deletedAt: null, ...fields } as Tag;
}

export function makeSnapshot(parts: Partial<DataSnapshot>): DataSnapshot {
  return { ...emptySnapshot, ...parts };
}

/** Ids "{prefix}_00000000-0000-4000-8000-{counter}", in call order. */
export function sequentialIds(from = 0): IdGenerator {
  let n = from;
  return { next: (prefix) => `${prefix}_00000000-0000-4000-8000-${String(++n).padStart(12, '0')}` };
}

/** The host journal as a list in memory, with switches to make it fail. */
export function memoryJournal(initial: unknown[] = []) {
  const lines: unknown[] = [...initial];
  const state = { failAppend: false, failList: false, failRemove: false };
  const port: JournalPort = {
    async append(entry: SaveJournalEntry) {
      if (state.failAppend) throw new Error('disk full');
      lines.push(entry);
    },
    async list() {
      if (state.failList) throw new Error('unreadable');
      return [...lines];
    },
    async remove(id: string) {
      if (state.failRemove) throw new Error('read only');
      for (let i = lines.length - 1; i >= 0; i -= 1) if ((lines[i] as { id?: unknown }).id === id) lines.splice(i, 1);
    },
    async count() {
      return lines.length;
    },
  };
  return { port, lines, state };
}

/** Runs a registered command's pure part at `now`, with sequential ids. */
export function runnerOf(registry: CommandRegistry, now: string) {
  return (id: string, snapshot: DataSnapshot, args: unknown): CommandResult => {
    const def = registry.get(id);
    if (!def) throw new Error(`not registered: ${id}`);
    return def.run(def.state(snapshot), args, now, sequentialIds());
  };
}
