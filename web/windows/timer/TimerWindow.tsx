// The timer window: a narrow strip above other windows with the running clock,
// the timer's buttons and a way to start the timer on another task.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { openTaskInPanelOrWindow, requestNavigation } from '../../app/windows/window-openers';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { useDirection } from '../../ui/overlay/direction';
import { usePrefs, useReadModelState } from '../../ui/shell/app-hooks';
import { timerCardModel } from '../../views/models/timer-display';
import { useNow } from '../../views/timer/use-now';
import { openerOf } from '../../views/task-panel/task-nav';
import { WindowAnchor, WindowBar, type WindowTool } from '../frame/WindowChrome';
import { useWindowBootContext } from '../frame/window-boot-context';
import { useWindowFrame } from '../frame/use-window-frame';
import { TimerWidget, type TimerWidgetActions } from './TimerWidget';
import { useTimerKey } from './use-timer-key';

type PickItem = { readonly label: string; readonly user: true; readonly act: 'pickTimerTask'; readonly arg: string };

export function TimerWindow({ instance }: { readonly role?: string; readonly instance?: string | null }) {
  const app = useApp();
  const { tt } = useI18n();
  const dir = useDirection();
  const ctx = useWindowBootContext();
  const service = timerService(app);
  const device = useSyncExternalStore(service.store.subscribe, service.store.getState);
  const { model } = useReadModelState(app);
  const prefs = usePrefs(app);
  const now = useNow(app.platform.clock);
  const [stopFailed, setStopFailed] = useState(false);
  const [picking, setPicking] = useState(false);
  useEffect(() => {
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);

  const card = model ? timerCardModel({ model, now, device, focusLengthMin: Number(prefs.focusLen) }) : null;
  const taskId = device.timer?.taskId ?? null;
  const run = (id: string) => (taskId ? service.run(id, { taskId }) : Promise.resolve(null));
  const stop = () => {
    if (!taskId) return;
    setStopFailed(false);
    void service.run(timerCommandIds.stop, { taskId }).then((out) => setStopFailed(!out.ok), () => setStopFailed(true));
  };
  const resume = () => void run(timerCommandIds.resume);
  const on: TimerWidgetActions = {
    onPick: () => setPicking(true),
    onStop: stop,
    onPause: () => void run(timerCommandIds.pause),
    onResume: resume,
    onKeepTime: () => void run(timerCommandIds.keepIdle),
    onRetry: stop,
    onStartBreak: () => {},
    onKeepGoing: resume,
  };
  useTimerKey(app, () => (device.timer?.state === 'running' ? stop() : resume()));

  const openTask = async () => {
    if (!taskId) return;
    try {
      await openTaskInPanelOrWindow(openerOf(app), taskId, 'window');
    } catch {
      console.warn('[timer] the task window could not be opened');
      requestNavigation(openerOf(app), `/tasks/${encodeURIComponent(taskId)}`);
    }
  };
  const onAction = (tool: WindowTool) => {
    if (tool === 'openTask') void openTask();
    else if (tool === 'pickTask') setPicking(true);
  };
  const locked = card?.locked === true;
  const { chrome } = useWindowFrame({ role: 'timer', instance: instance ?? null, onAction, omit: !taskId || locked ? ['openTask'] : [] });
  const title = locked ? tt('lock.lockedTask') : card?.title ? card.title : tt('nav.timerWindow');

  const pickItems: PickItem[] = (model?.tasks ?? [])
    .filter((row) => row.task.status !== 'done' && row.access !== 'viewer')
    .map((row) => ({ label: row.task.title, user: true, act: 'pickTimerTask', arg: row.task.id }));
  const pick = (item: PickItem) => {
    setPicking(false);
    void service.run(timerCommandIds.start, { taskId: item.arg, surface: 'row' })
      .then((out) => { if (!out.ok) app.feedback.error({ key: 'admin.err.generic', group: 'timer:pick' }); })
      .catch(() => app.feedback.error({ key: 'admin.err.generic', group: 'timer:pick' }));
  };
  const picker = picking ? (
    <MoreMenu anchor="window-tool-pickTask" label="timer.pickHint" items={pickItems} onSelect={pick} onClose={() => setPicking(false)} />
  ) : null;

  return (
    <div className="win win--timer" ref={ctx?.frameRef}>
      <WindowAnchor pop={picker}>
        <WindowBar {...chrome} title={title} tip={card?.title && !locked ? card.title : undefined} locked={locked} />
      </WindowAnchor>
      {ctx?.banner}
      <div className="win-body">
        {card ? <TimerWidget card={card} state={stopFailed ? 'stop-failed' : card.state} dir={dir} on={on} /> : null}
      </div>
      {ctx?.toasts}
    </div>
  );
}
