// Test helpers: minimal tasks for the task rules.
import type { Level } from '../levels';

export interface T {
  id: string;
  parentId: string | null;
  title: string;
  status: 'todo' | 'in_progress' | 'done';
  importance: Level;
  urgency: Level;
  effort: number;
  order: number;
  autoComplete: boolean;
  dueDate: string | null;
  dueTime: string | null;
  deletedAt: string | null;
}

export function t(id: string, over: Partial<T> = {}): T {
  return {
    id,
    parentId: null,
    title: id,
    status: 'todo',
    importance: 'none',
    urgency: 'none',
    effort: 1,
    order: 0,
    autoComplete: false,
    dueDate: null,
    dueTime: null,
    deletedAt: null,
    ...over,
  };
}

export const byTitle = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);
