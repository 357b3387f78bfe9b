// The sticky task, next-task and smart-list windows' state: the shown task,
// its rows, today's skips and the window's own colour.
import { useEffect, useMemo, useState } from 'react';
import { z } from 'zod';
import type { AppContainer } from '../../app/app';
import { readWindowState, saveWindowState } from '../../app/windows/window-state';
import { ensureStickyCommands } from '../../commands/families/sticky';
import { expandEntities } from '../../commands/read-model/model-groups';
import { K } from '../../core/k';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { dayKey, stickyOrder, stickySmartTarget, stickyTaskState } from '../../views/sticky/sticky-order';
import { stickyFamilyRows } from '../../views/sticky/sticky-rows';
import { snoozedTaskIds } from '../../views/sticky/sticky-snooze';
import { useSmartLists } from '../../views/smart/use-side-stores';
import { ensureTaskCommands } from '../../views/tasks/view-actions';
import { isSlot } from './sticky-parts';

export type FamilyRole = 'stickyTask' | 'stickyNext' | 'stickySmart';

const SKIPPED = 'nivora.sticky.skipped';
const skippedSchema = z.object({ day: z.string(), ids: z.array(z.string()) }).strict();

/** Counts the reminder-ledger writes other windows announce (a snooze in main). */
function useLedgerWrites(app: AppContainer, on: boolean): number {
  const [writes, setWrites] = useState(0);
  useEffect(() => {
    if (!on) return undefined;
    return app.platform.bus.on('data:changed', (payload) => {
      if (expandEntities(payload.entities).has('reminder_ledger')) setWrites((n) => n + 1);
    });
  }, [app, on]);
  return writes;
}

/**
 * The next-task window's snoozed tasks, read again on every change of the data,
 * of the ledger and of now; null (pending) until the first read and after a failed one.
 */
function useSnoozed(app: AppContainer, on: boolean, model: unknown, now: Date): ReadonlySet<string> | null {
  const [snoozed, setSnoozed] = useState<ReadonlySet<string> | null>(null);
  const ledgerWrites = useLedgerWrites(app, on);
  useEffect(() => {
    if (!on) return undefined;
    const reminders = app.repos?.reminders;
    if (reminders === undefined) {
      setSnoozed(new Set());
      return undefined;
    }
    // A read that a newer one overtook, or that ends after the window, is dropped.
    let live = true;
    reminders.all().then(
      (entries) => { if (live) setSnoozed(snoozedTaskIds(entries, now)); },
      () => {
        if (!live) return;
        setSnoozed(null);
        app.feedback.error({ key: 'admin.err.generic' });
      },
    );
    return () => { live = false; };
  }, [app, on, model, now, ledgerWrites]);
  return snoozed;
}

export function useStickyFamily(app: AppContainer, role: FamilyRole, id: string | null) {
  const rm = useReadModelState(app);
  const [now, setNow] = useState(() => app.platform.clock.now());
  const [skipped, setSkipped] = useState(() => app.platform.storage.read(SKIPPED, skippedSchema, { day: dayKey(now), ids: [] }));
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(new Set());
  const stateKey = id ?? 'main';
  const [colour, setColour] = useState<string | null>(() => {
    const stored = readWindowState(app.platform.storage, role, stateKey).color;
    return isSlot(stored) ? stored : null;
  });
  useEffect(() => {
    ensureTaskCommands(app);
    ensureStickyCommands(app);
    if (!app.readModel.store.getState().loaded) void app.readModel.load().catch(() => app.feedback.error({ key: 'admin.err.generic' }));
    const tick = setInterval(() => setNow(app.platform.clock.now()), K.reminderPollSec * 1000);
    return () => clearInterval(tick);
  }, [app]);
  const today = dayKey(now);
  const skippedToday = useMemo(() => (skipped.day === today ? skipped.ids : []), [skipped, today]);
  const model = rm.model;
  const snoozed = useSnoozed(app, role === 'stickyNext', model, now);
  const next = () => (snoozed === null ? null : (stickyOrder(model, now, new Set(skippedToday), snoozed)[0]?.id ?? null));
  const shownId = role === 'stickyTask' ? id : role === 'stickyNext' ? next() : null;
  const state = shownId === null ? null : stickyTaskState(model, shownId);
  const locked = role !== 'stickySmart' && state === 'locked';
  const gone = role === 'stickyTask' && rm.loaded && state === 'missing';
  const shown = shownId === null ? undefined : model.access.rows.get(shownId);
  const smartLists = useSmartLists(app);
  const smart = role === 'stickySmart' ? smartLists.lists.find((l) => l.id === id && (l.deletedAt ?? null) === null) : undefined;
  const rows = useMemo(() => {
    if (role === 'stickySmart') return smart === undefined ? [] : stickyFamilyRows(model, now, { kind: 'smart', id: smart.id }, smart, collapsed);
    if (locked || gone || shownId === null) return [];
    return stickyFamilyRows(model, now, { kind: 'task', id: shownId }, undefined, collapsed);
  }, [role, model, now, shownId, collapsed, locked, gone, smart]);
  const targetList = role === 'stickySmart'
    ? stickySmartTarget(model, app.platform.storage.read(`nivora.sticky.smartTarget.${id ?? ''}`, z.string().nullable(), null))
    : null;
  return {
    // The lock hides lists or projects: counts and "nothing due" leave their tasks out.
    hiding: model.lists.some((l) => l.hidden) || model.projects.some((p) => p.hidden),
    loaded: rm.loaded, smart: smart ?? null, smartFailed: smartLists.failed, shown: shown?.task ?? null, locked, gone, rows, skippedToday, now, colour, targetList,
    readOnly: locked || shown?.access === 'viewer',
    toggleCollapsed: (rowId: string) => setCollapsed((s) => {
      const next = new Set(s);
      if (!next.delete(rowId)) next.add(rowId);
      return next;
    }),
    skip(): void {
      if (shownId === null) return;
      const next = { day: today, ids: [...skippedToday, shownId] };
      if (!app.platform.storage.write(SKIPPED, next).ok) return void app.feedback.error({ key: 'admin.err.generic' });
      setSkipped(next);
    },
    pickColour(slot: string | null): void {
      if (!saveWindowState(app.platform.storage, role, stateKey, { color: slot ?? 'none' })) return void app.feedback.error({ key: 'admin.err.generic' });
      setColour(slot);
    },
  };
}
