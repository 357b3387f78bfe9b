// The upcoming view: open tasks in date buckets, soonest first; rows move
// between buckets by drag or by the row menu, which changes their due date.
import { useEffect, useMemo, useRef, useState } from 'react';
import { K } from '../../core/k';
import { checkViewMove } from '../../commands/families/view-commands';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import { ViewHost } from '../frame/ViewFrame';
import { useDateView, type DateView } from '../frame/use-date-view';
import { DateViewOptions } from '../frame/ViewOptionsPopover';
import { capturePreset } from '../models/capture-preset';
import { refusalMessage, useDropZones } from '../tasks/DropZone';
import { runMove, openViewMenu } from '../tasks/ViewTaskMenu';
import { runViewCommand, toggleTaskDone } from '../tasks/view-actions';
import { UpcomingBuckets } from './UpcomingBuckets';
import { UpcomingMenus } from './UpcomingMenus';
import { headId, isCollapsed } from './upcoming-keys';
import { useNavTarget, whenElement } from '../frame/use-nav-memory';
import { ruleBucketOf, UPCOMING_KEYS, type UpcomingKey, type UpcomingModel, type UpcomingRow } from './upcoming-model';
import { createUpcomingMemo } from './upcoming-memo';
import { useRowShortcuts } from '../tasks/bind-row-shortcuts';
import { timerService, timerCommandIds } from '../../app/timer/timer-service';

/** Tasks completed here stay in place for the undo toast's life. */
function useLingering(): [ReadonlySet<string>, (id: string) => void] {
  const [ids, setIds] = useState<ReadonlySet<string>>(() => new Set());
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => () => timers.current.forEach(clearTimeout), []);
  const add = (id: string) => {
    setIds((s) => new Set([...s, id]));
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setIds((s) => new Set([...s].filter((x) => x !== id)));
    }, K.toastUndoMs);
    timers.current.add(timer);
  };
  return [ids, add];
}

/** Each row and its bucket by id, indexed on the first look-up: only a drag, a key or a menu asks. */
function placesOf(model: UpcomingModel): (id: string) => { readonly key: UpcomingKey; readonly row: UpcomingRow } | undefined {
  let places: Map<string, { readonly key: UpcomingKey; readonly row: UpcomingRow }> | null = null;
  return (id) => (places ??= new Map(model.buckets.flatMap((b) => b.rows.map((row) => [row.task.id, { key: b.key, row }] as const)))).get(id);
}

function useUpcomingModel(v: DateView, lingering: ReadonlySet<string>) {
  const { model, now, ui, i18n, options, week } = v;
  // Kept across read models, so an edit redoes the rows it touched rather than every task.
  const [upcomingModel] = useState(createUpcomingMemo);
  return useMemo(() => upcomingModel({
    model, now, scope: ui.scope, week, compareTitles: i18n.compare, showDone: options.showDone, lingering,
  }), [upcomingModel, model, now, ui.scope, week.firstDay, i18n, options.showDone, lingering]);
}

export function Upcoming() {
  const v = useDateView('upcoming');
  const { app, i18n, options } = v;
  const [lingering, linger] = useLingering();
  const [renaming, setRenaming] = useState<string | null>(null);
  const model = useUpcomingModel(v, lingering);
  const root = useRef<HTMLDivElement>(null);
  const scrollRef = useRef<HTMLElement | null>(null);
  const placed = useMemo(() => placesOf(model), [model]);
  const rowOf = (id: string) => placed(id)?.row;
  const zones = useDropZones({
    targets: model.buckets.map((b) => b.key), homeOf: (id) => placed(id)?.key ?? null, orientation: 'vertical', mode: 'row',
    readonlyOf: (id) => rowOf(id)?.task.readonly ?? true, titleOf: (id) => rowOf(id)?.task.title ?? '',
    refusal: (id, target) => refusalMessage(checkViewMove(app.data.snapshot(), { kind: 'upcomingBucket', taskId: id, bucket: ruleBucketOf(target as UpcomingKey) }, v.weekInfo, app.platform.clock.now())),
    onDrop: (id, target) => runMove(app, i18n.tt, { kind: 'upcomingBucket', taskId: id, bucket: ruleBucketOf(target as UpcomingKey) }, v.weekInfo),
    scrollRef,
  });
  const addTask = () => app.ui.patch({ overlay: { type: 'quickCapture', preset: capturePreset('upcoming', { today: v.today }) } });
  const toggleDone = async (id: string) => {
    await toggleTaskDone(app, id);
    if (app.data.snapshot().tasks.find((t) => t.id === id)?.status === 'done') linger(id);
  };
  const writable = (id: string) => rowOf(id)?.task.readonly === false;
  useRowShortcuts(useWindowDispatcher(), root, {
    addTask,
    done: (id) => void toggleDone(id),
    timer: (id) => { if (writable(id)) void timerService(app).run(rowOf(id)?.task.timer ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' }); },
    rename: (id) => { if (writable(id)) setRenaming(id); },
    moveTo: (id) => openViewMenu(app, 'row', id, 'anchor-rowmenu', null, true),
    delete: (id) => { if (writable(id)) void runViewCommand(app, 'task.delete', { taskIds: [id] }); },
    contextMenu: (id) => openViewMenu(app, 'row', id, 'anchor-rowmenu', null),
  });
  const toggleBucket = (key: UpcomingKey) => {
    const closed = isCollapsed(key, options);
    if (key === 'none') v.setOptions({ noneOpen: closed });
    else v.setOptions({ upClosed: { ...options.upClosed, [key]: !closed } });
  };
  useNavTarget('upcoming', ({ bucket }) => {
    const key = UPCOMING_KEYS.find((k) => k === bucket);
    if (key === undefined) return;
    if (isCollapsed(key, options)) toggleBucket(key);
    whenElement(headId(key), (head) => {
      head.scrollIntoView({ block: 'start' });
      head.focus();
    });
  });
  const open = model.buckets.reduce((n, b) => n + b.count, 0);
  return (
    <>
    <DateViewOptions v={v} />
    <ViewHost view="upcoming" read={v.read} standardActions={{ onAdd: addTask }} summary={{ countKey: 'ws.openN', n: open }}>
      <div ref={root} className="upcoming" data-view="upcoming">
        <UpcomingBuckets model={model} options={options} zones={zones} today={v.today} panelTask={v.panelTask} renaming={renaming}
          menuTask={typeof v.ui.overlay?.arg === 'string' && v.ui.overlay.type === 'menu' ? v.ui.overlay.arg : null}
          scrollRef={scrollRef} keys={UPCOMING_KEYS}
          on={{
            toggleBucket,
            open: (id) => app.router.openTask(id),
            toggleDone: (id) => void toggleDone(id),
            menu: (id, point) => openViewMenu(app, 'row', id, 'anchor-rowmenu', point),
            rename: (id, title) => {
              setRenaming(null);
              return title.trim() === '' ? undefined : runViewCommand(app, 'task.edit', { taskId: id, field: 'title', value: title });
            },
            cancelRename: () => setRenaming(null),
          }} />
      </div>
      <UpcomingMenus onRename={setRenaming} />
    </ViewHost>
    </>
  );
}
