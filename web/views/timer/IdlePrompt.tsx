// The timer's prompts in a window: the end of a focus session on the task shown
// here, the toast after an idle pause, and the focus session panel.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { useApp } from '../../app/AppRoot';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { parseWindowUrl } from '../../app/boot/window-boot';
import { usePrefs, useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { timerCards } from '../models/timer-cards';
import { timerFocusTargets } from '../../app/timer/use-timer-command';
import { FocusPopover } from './FocusPopover';
import { TimeEditDialog } from './TimeEditDialog';
import { useFocusEndTimer } from './use-focus-end-timer';

export type TimerOverlay =
  | { readonly type: 'focusSession'; readonly taskId?: string; readonly ended?: boolean }
  | { readonly type: 'editTime'; readonly taskId?: string };

/** The window's timer overlay, or null for any other overlay value. */
export function timerOverlayOf(overlay: unknown): TimerOverlay | null {
  if (typeof overlay !== 'object' || overlay === null) return null;
  const o = overlay as Record<string, unknown>;
  const taskId = typeof o.taskId === 'string' ? { taskId: o.taskId } : {};
  if (o.type === 'focusSession') return { type: 'focusSession', ...taskId, ...(o.ended === true ? { ended: true } : {}) };
  if (o.type === 'editTime') return { type: 'editTime', ...taskId };
  return null;
}

/** The task this window shows: its panel's task, or the task window's own. */
function shownTaskOf(panel: unknown, role: string): string | null {
  if (panel && typeof panel === 'object' && typeof (panel as { taskId?: unknown }).taskId === 'string') return (panel as { taskId: string }).taskId;
  if (role !== 'task') return null;
  return parseWindowUrl(globalThis.location?.href ?? '').instance;
}

function useIdleToast(app: ReturnType<typeof useApp>, timer: ReturnType<ReturnType<typeof timerService>['store']['getState']>['timer']): void {
  const shown = useRef<string | null>(null);
  useEffect(() => {
    if (timer?.state !== 'paused_idle') return;
    const key = `${timer.taskId}|${timer.pausedAt ?? ''}`;
    if (shown.current === key) return;
    shown.current = key;
    const n = Math.max(1, Math.round(timer.idlePendingS / 60));
    const taskId = timer.taskId;
    app.feedback.toast({
      tone: 'info', key: 'timer.idleStopped', params: { n }, group: 'timer.idle',
      action: { labelKey: 'timer.keepTime', run: () => void timerService(app).run(timerCommandIds.keepIdle, { taskId }) },
    });
  }, [app, timer]);
}

export function IdlePrompt() {
  const app = useApp();
  const service = timerService(app);
  const device = useSyncExternalStore(service.store.subscribe, service.store.getState);
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const { model } = useReadModelState(app);
  const opener = useRef<HTMLElement | null>(null);
  const overlay = timerOverlayOf(ui.overlay);
  const shown = shownTaskOf(ui.panel, app.role);
  const taskId = overlay?.taskId ?? (overlay?.type === 'focusSession' ? (device.timer?.taskId ?? shown) : shown);
  const now = app.platform.clock.now();
  const card = model && taskId ? timerCards({ model, now }).card(taskId, device, {}) : null;
  const timer = device.timer;
  const focus = card?.control.kind === 'running' ? card.control.focus : null;
  const counting = timer?.state === 'running' && timer.focusState === 'running' && timer.taskId === taskId && focus !== null;

  const overlayType = overlay?.type ?? null;
  useEffect(() => {
    if (overlayType) opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  }, [overlayType]);
  useIdleToast(app, timer);
  useFocusEndTimer({
    timer: counting ? `${timer.taskId}|${timer.focusStartedAt ?? ''}` : null,
    dueIn: counting ? focus.remainingS : null,
    clock: app.platform.clock,
    enabled: counting,
    onEnd: () => {
      if (!timer) return;
      const id = timer.taskId;
      void service.run(timerCommandIds.focusEnd, { taskId: id }).then(() => app.ui.patch({ overlay: { type: 'focusSession', taskId: id, ended: true } }));
    },
  });

  // A session stopped elsewhere (the timer window, a row) leaves nothing to pause or end.
  const over = overlay?.type === 'focusSession' && overlay.ended !== true && timer?.focusState !== 'ended' && card?.control.kind === 'idle';
  useEffect(() => {
    if (over) app.ui.patch({ overlay: null });
  }, [app, over]);

  if (!overlay || !taskId || !card || over) return null;
  const close = () => {
    app.ui.patch({ overlay: null });
    opener.current?.focus();
  };
  if (overlay.type === 'editTime') {
    const back = () => {
      app.ui.patch({ overlay: null });
      (timerFocusTargets(app).editTime ?? opener.current)?.focus();
    };
    return (
      <TimeEditDialog title={card.title} spentMin={card.spentMin}
        onSave={(totalSeconds) => void service.run(timerCommandIds.editSpent, { taskId, totalSeconds }).then((out) => { if (out.ok) back(); })}
        onClose={back} />
    );
  }
  const control = card.control;
  const cardFocus = control.kind === 'idle' ? null : control.focus;
  const ended = overlay.ended === true || timer?.focusState === 'ended';
  const run = (id: string) => service.run(id, { taskId });
  return (
    <FocusPopover
      title={card.title}
      ended={ended}
      remainingS={cardFocus?.remainingS ?? 0}
      fraction={cardFocus?.fraction ?? 0}
      lengthMin={cardFocus?.lengthMin ?? Number(prefs.focusLen)}
      paused={control.kind === 'paused' && !ended}
      clock={app.platform.clock}
      returnFocus={() => opener.current}
      onPause={() => void run(timerCommandIds.pause)}
      onResume={() => void run(timerCommandIds.resume)}
      onEnd={() => void run(timerCommandIds.stop).then(close)}
      onHide={close}
      onStartBreak={close}
      onKeepGoing={() => void run(timerCommandIds.resume).then(close)}
    />
  );
}
