import { describe, expect, it } from 'vitest';
import type { TimelineItem, TimelineRow } from '../models/timeline-model';
import { dragDays, edgeAt, fromStartEdge, resizeDays, resizedDate } from './timeline-drag';
import { shapeKeyDays, treeKey } from './timeline-keys';
import { renderedIndices, rowOffsets, rowWindow } from './timeline-rows';

const project = (id: string, collapsed = false): TimelineRow => ({ kind: 'project', id, name: id, slot: 'gray', collapsed });
const list = (id: string, collapsed = false): TimelineRow => ({ kind: 'list', id, name: id, slot: 'gray', count: 1, collapsed, level: 1, span: null });
const task = (id: string, level = 2): TimelineRow => ({ kind: 'task', id, level, flat: false, subtask: false, slot: 'gray', dependsOn: [], startsBefore: null,
  item: { kind: 'bar', start: '2026-03-01', end: '2026-03-02', time: null }, task: {} as never });
const locked = (id: string): TimelineRow => ({ kind: 'locked', id, name: id, slot: 'gray', list: true, level: 1 });

describe('label tree keys', () => {
  const rows = [project('P'), list('L'), task('t1'), task('t2'), project('Q', true), locked('X')];
  it.each([
    ['Down moves to the next row', 0, 'ArrowDown', 'ltr', { kind: 'focus', index: 1 }],
    ['Down stops at the end', 5, 'ArrowDown', 'ltr', { kind: 'focus', index: 5 }],
    ['Up stops at the top', 0, 'ArrowUp', 'ltr', { kind: 'focus', index: 0 }],
    ['End goes to the last row', 1, 'End', 'ltr', { kind: 'focus', index: 5 }],
    ['Home goes to the first row', 3, 'Home', 'ltr', { kind: 'focus', index: 0 }],
    ['Enter on a task opens it', 2, 'Enter', 'ltr', { kind: 'open', id: 't1' }],
    ['Enter on a locked row unlocks', 5, 'Enter', 'ltr', { kind: 'unlock' }],
    ['Enter on a group toggles it', 0, 'Enter', 'ltr', { kind: 'toggle', id: 'P' }],
    ['the next arrow on an open group moves down', 0, 'ArrowRight', 'ltr', { kind: 'focus', index: 1 }],
    ['the next arrow on a closed group opens it', 4, 'ArrowRight', 'ltr', { kind: 'toggle', id: 'Q' }],
    ['the next arrow on a task reaches its bar', 3, 'ArrowRight', 'ltr', { kind: 'shape', id: 't2' }],
    ['the previous arrow closes an open list', 1, 'ArrowLeft', 'ltr', { kind: 'toggle', id: 'L' }],
    ['the previous arrow on a task goes to its list', 3, 'ArrowLeft', 'ltr', { kind: 'focus', index: 1 }],
    ['right to left mirrors the arrows', 3, 'ArrowRight', 'rtl', { kind: 'focus', index: 1 }],
    ['right to left: the left arrow reaches the bar', 2, 'ArrowLeft', 'rtl', { kind: 'shape', id: 't1' }],
    ['other keys do nothing', 2, 'x', 'ltr', { kind: 'none' }],
  ] as const)('%s', (_label, index, key, dir, action) => {
    expect(treeKey(rows, index, key, dir)).toEqual(action);
  });

  it.each([
    [{ key: 'ArrowRight', altKey: true }, 'ltr', 1],
    [{ key: 'ArrowLeft', altKey: true }, 'ltr', -1],
    [{ key: 'ArrowLeft', altKey: true }, 'rtl', 1],
    [{ key: 'ArrowRight', altKey: false }, 'ltr', null],
    [{ key: 'ArrowUp', altKey: true }, 'ltr', null],
  ] as const)('Alt keys on a bar: %j in %s moves %s days', (e, dir, days) => {
    expect(shapeKeyDays(e, dir)).toBe(days);
  });
});

describe('drag and resize arithmetic', () => {
  // Columns count from the canvas's start edge: a pointer moved within one day column moves nothing.
  const canvas = { left: 10, right: 1010 };
  it.each([
    ['days: two columns right', 110, 170, 36, 'days', 'ltr', 2],
    ['days: across a column edge by a few pixels', 153, 158, 36, 'days', 'ltr', 1],
    ['days: a pointer inside the same column', 120, 130, 36, 'days', 'ltr', 0],
    ['months: ten days truncate to seven', 10, 50, 4, 'months', 'ltr', 7],
    ['months: ten days back truncate to seven back', 50, 10, 4, 'months', 'ltr', -7],
    ['months: six days move nothing', 10, 34, 4, 'months', 'ltr', 0],
    ['right to left: moving left is later', 910, 850, 36, 'days', 'rtl', 2],
  ] as const)('drag %s', (_label, from, to, px, zoom, dir, days) => {
    expect(dragDays(fromStartEdge(from, canvas, dir), fromStartEdge(to, canvas, dir), px, zoom)).toBe(days);
  });

  it.each([
    [50, 36, 'days', 'ltr', 1], [60, 36, 'days', 'ltr', 2], [-50, 36, 'days', 'rtl', 1], [40, 4, 'months', 'ltr', 7], [20, 4, 'months', 'ltr', 0],
  ] as const)('resize by %i px at %i px a day (%s, %s) is %i days', (dx, px, zoom, dir, days) => {
    expect(resizeDays(dx, px, zoom, dir) + 0).toBe(days);
  });

  it.each([
    ['the due edge at the right', 98, 100, 'ltr', true, 'due'],
    ['the start edge at the left', 3, 100, 'ltr', true, 'start'],
    ['no start edge without a start date', 3, 100, 'ltr', false, null],
    ['the middle moves', 50, 100, 'ltr', true, null],
    ['right to left: the start edge is on the right', 98, 100, 'rtl', true, 'start'],
    ['right to left: the due edge is on the left', 2, 100, 'rtl', true, 'due'],
  ] as const)('press on %s', (_label, offset, width, dir, hasStart, edge) => {
    expect(edgeAt(offset, width, dir, hasStart)).toBe(edge);
  });

  const bar: TimelineItem = { kind: 'bar', start: '2026-03-05', end: '2026-03-08', time: null };
  const marker: TimelineItem = { kind: 'marker', start: '2026-03-08', end: '2026-03-08', time: null };
  it.each([
    ['due later', bar, 'due', 2, '2026-03-10'],
    ['due before the start stops at the start', bar, 'due', -6, '2026-03-05'],
    ['start past the due date stops at the due date', bar, 'start', 9, '2026-03-08'],
    ['start earlier', bar, 'start', -2, '2026-03-03'],
    ['a marker due edge moves freely', marker, 'due', -3, '2026-03-05'],
  ] as const)('resize: %s', (_label, item, edge, days, date) => {
    expect(resizedDate(item, edge, days)).toBe(date);
  });
});

describe('windowed rows', () => {
  const many = Array.from({ length: 600 }, (_, i) => (i % 50 === 0 ? project(`p${i}`) : task(`t${i}`)));
  const offsets = rowOffsets(many);

  it('lays rows out at fixed heights: 36 px for projects, 40 px for the rest', () => {
    expect([offsets[0], offsets[1], offsets[2], offsets[51]]).toEqual([0, 36, 76, 36 + 49 * 40 + 36]);
  });

  it('renders a short timeline whole and a long one near the viewport only', () => {
    const short = many.slice(0, 20);
    expect(renderedIndices(rowWindow({ rows: short, offsets: rowOffsets(short), top: 0, visible: 400, keep: [] }))).toHaveLength(20);
    const shown = renderedIndices(rowWindow({ rows: many, offsets, top: 4000, visible: 400, keep: [] }));
    expect(shown.length).toBeLessThan(80);
    expect(shown).toContain(100);
    expect(shown).not.toContain(0);
  });

  it('keeps the focused row, the dragged bar and the panel task rendered far from the viewport', () => {
    const w = rowWindow({ rows: many, offsets, top: 0, visible: 400, keep: ['t555', 't301', null, 'gone'] });
    const shown = renderedIndices(w);
    expect(shown).toEqual(expect.arrayContaining([0, 555, 301]));
    // Spacers stand for every row left out, so the canvas keeps its height.
    const spacers = w.spacers.reduce((sum, s) => sum + s.px, 0);
    const rendered = shown.reduce((sum, i) => sum + (offsets[i + 1] - offsets[i]), 0);
    expect(spacers + rendered).toBe(offsets[many.length]);
  });
});
