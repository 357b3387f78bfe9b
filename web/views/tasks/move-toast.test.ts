import { describe, expect, it } from 'vitest';
import type { ViewMove } from '../../commands/families/view-moves';
import { moveToastOf } from './move-toast';

const tt = (key: string, params?: Record<string, unknown>) => (params ? `${key}${JSON.stringify(params)}` : key);
const task = { title: 'Pay rent', importance: 'high', urgency: 'none' } as const;

describe('move toasts', () => {
  it.each<[string, ViewMove, unknown]>([
    ['status', { kind: 'boardStatus', taskId: 't', status: 'in_progress' }, { key: 'toast.moved', params: { title: 'Pay rent', list: 'status.wip' } }],
    ['level', { kind: 'boardLevel', taskId: 't', field: 'urgency', level: 'high' }, { key: 'toast.moved', params: { title: 'Pay rent', list: 'board.colUrg{"level":"urg.3"}' } }],
    ['no level', { kind: 'boardLevel', taskId: 't', field: 'importance', level: 'none' }, { key: 'toast.moved', params: { title: 'Pay rent', list: 'board.notSet.imp' } }],
    ['quadrant', { kind: 'quadrant', taskId: 't', quadrant: 'do' }, {
      key: 'mx.moved', params: { title: 'Pay rent', q: 'prio.do', toastDetail: { key: 'mx.urgChanged', params: { from: 'urg.0', to: 'urg.3', imp: 'imp.3' } } },
    }],
    ['tray', { kind: 'quadrant', taskId: 't', quadrant: 'none' }, { key: 'mx.cleared', params: { title: 'Pay rent' } }],
    ['bucket', { kind: 'upcomingBucket', taskId: 't', bucket: 'tomorrow' }, { key: 'toast.moved', params: { title: 'Pay rent', list: 'up.tomorrow' } }],
    ['no date', { kind: 'upcomingBucket', taskId: 't', bucket: 'noDate' }, { key: 'toast.dueCleared', params: {} }],
    ['a day', { kind: 'calendarDay', taskId: 't', date: '2026-03-12' }, { key: 'cal.rescheduled', params: { title: 'Pay rent', date: '2026-03-12' } }],
    ['overdue has no toast: it never runs', { kind: 'upcomingBucket', taskId: 't', bucket: 'overdue' }, null],
  ])('%s', (_name, move, toast) => {
    expect(moveToastOf(move, task, tt)).toEqual(toast);
  });
});
