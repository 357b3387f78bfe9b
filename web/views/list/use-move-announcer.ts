// After a keyboard move, says where the row landed when its place among its
// siblings changed, and keeps the focus on it.
import { useEffect, useRef } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { focusTaskRow } from '../tasks/TaskTree';
import type { ListTreeRow } from './list-tree';

type Place = { readonly parentId: string | null; readonly pos: number; readonly total: number };

/** Position from 1 among the row's siblings, and how many there are. */
export function placeOf(rows: readonly ListTreeRow[], id: string): Place | null {
  const row = rows.find((r) => r.task.id === id);
  if (!row) return null;
  const siblings = rows.filter((r) => r.parentId === row.parentId && (row.parentId !== null || r.depth === 0));
  return { parentId: row.parentId, pos: siblings.indexOf(row) + 1, total: siblings.length };
}

/** `announce` false keeps the focus following the row but leaves the saying to the caller. */
export function useMoveAnnouncer(rows: readonly ListTreeRow[], announce = true) {
  const { tt, U } = useI18n();
  const announcer = useAnnouncer();
  const pending = useRef<{ id: string; before: Place | null } | null>(null);
  useEffect(() => {
    const p = pending.current;
    if (!p) return;
    const now = placeOf(rows, p.id);
    if (!now || (p.before && now.pos === p.before.pos && now.parentId === p.before.parentId)) return;
    pending.current = null;
    const title = rows.find((r) => r.task.id === p.id)?.task.title ?? '';
    if (announce) announcer.announce(tt('ws.movedTo', { name: U(title), pos: now.pos, total: now.total }));
    focusTaskRow(p.id);
  }, [rows, announcer, tt, U, announce]);
  return {
    expect(id: string) {
      pending.current = { id, before: placeOf(rows, id) };
    },
  };
}
