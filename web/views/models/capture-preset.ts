// What quick capture starts with when a view opens it: a due day, a board
// column's fields, a quadrant's levels or a list.
import type { Level } from '../../core/levels';
import type { Quadrant } from '../../core/records/fields';

export type CaptureStatus = 'todo' | 'in_progress' | 'done';

export type CapturePreset = {
  readonly status?: CaptureStatus;
  readonly importance?: Level;
  readonly urgency?: Level;
  readonly due?: string;
  readonly list?: string;
};

export type CaptureView = 'upcoming' | 'calendar' | 'board' | 'timeline' | 'matrix' | 'dashboard' | 'activity' | 'workspace';

export type CaptureContext = {
  readonly today: string;
  /** The calendar's chosen day. */
  readonly day?: string | null;
  /** The board column's field values. */
  readonly column?: Omit<CapturePreset, 'list'> | null;
  readonly quadrant?: Quadrant | null;
  readonly list?: string | null;
};

// Each quadrant takes the levels that put a task squarely inside it.
const quadrantLevels: Readonly<Record<Quadrant, Pick<CapturePreset, 'importance' | 'urgency'>>> = {
  do: { importance: 'high', urgency: 'high' },
  schedule: { importance: 'high', urgency: 'low' },
  delegate: { importance: 'low', urgency: 'high' },
  drop: { importance: 'low', urgency: 'low' },
};

const withList = (list: string | null | undefined): CapturePreset => (list ? { list } : {});

export function capturePreset(view: CaptureView, ctx: CaptureContext): CapturePreset {
  switch (view) {
    case 'upcoming':
      return { due: ctx.today };
    case 'calendar':
      return { due: ctx.day ?? ctx.today };
    case 'board':
      return { ...(ctx.column ?? {}), ...withList(ctx.list) };
    case 'timeline':
    case 'workspace':
      return withList(ctx.list);
    case 'matrix':
      return ctx.quadrant ? { ...quadrantLevels[ctx.quadrant] } : {};
    case 'dashboard':
    case 'activity':
      return {};
  }
}

const statuses: readonly string[] = ['todo', 'in_progress', 'done'];
const levels: readonly string[] = ['none', 'low', 'medium', 'high'];
const isDate = (v: unknown): v is string => typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v);

/** Reads a preset from an overlay record; unknown or malformed fields are dropped. */
export function readCapturePreset(value: unknown): CapturePreset {
  if (typeof value !== 'object' || value === null) return {};
  const v = value as Record<string, unknown>;
  const out: { -readonly [K in keyof CapturePreset]: CapturePreset[K] } = {};
  if (typeof v.status === 'string' && statuses.includes(v.status)) out.status = v.status as CaptureStatus;
  if (typeof v.importance === 'string' && levels.includes(v.importance)) out.importance = v.importance as Level;
  if (typeof v.urgency === 'string' && levels.includes(v.urgency)) out.urgency = v.urgency as Level;
  if (isDate(v.due)) out.due = v.due;
  if (typeof v.list === 'string' && v.list !== '') out.list = v.list;
  return out;
}
