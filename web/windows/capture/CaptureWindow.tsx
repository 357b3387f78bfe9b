// The quick-capture window's page: the capture form in a small frame that
// hides the window when done, hands "New list" and planning to the main
// window over the bus, fits its height and focuses the field when shown.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { Icon } from '../../ui/icon';
import { Keycaps } from '../../ui/kit/Keycaps';
import { BrandMark } from '../../ui/kit/marks';
import type { CaptureHost } from '../../views/capture/capture-host';
import { QuickCapture } from '../../views/capture/QuickCapture';
import { useWindowBootContext } from '../frame/window-boot-context';
import { WindowChrome } from '../frame/WindowChrome';
import { useCaptureHeight } from './fit-height';
import { createPlanHandoff } from './plan-handoff';

function reportError(app: AppContainer, message: string, group: string, error: unknown): void {
  console.error(`[capture] ${message}`, error);
  app.feedback.error({ key: 'admin.err.generic', group });
}

/** Hides the capture window and, after an added task, tells the other windows. */
export async function hideCapture(app: AppContainer, added?: { readonly taskId: string }): Promise<void> {
  try {
    if (!app.platform.invoke) return;
    await app.platform.invoke('capture_hide');
    if (added) app.platform.bus.emit('capture:added', { taskId: added.taskId });
  } catch (error) {
    reportError(app, 'the capture window could not be hidden', 'capture:hide', error);
  }
}

function CaptureFrame({ content, onClose }: { readonly content: ReactNode; readonly onClose: () => void }) {
  const app = useApp();
  const { tt, t } = useI18n();
  const ctx = useWindowBootContext();
  const body = useRef<HTMLDivElement>(null);
  useCaptureHeight(body, app.platform.windows);
  return (
    <div className="win capture-win" role="dialog" aria-label={tt('top.addTask')} ref={ctx?.frameRef}>
      <WindowChrome
        title={tt('top.addTask')} lead={<BrandMark cls="brand__mark win-chrome__mark" />} pinned
        unfocused={ctx !== null && !ctx.focused} onClose={onClose}
      />
      {ctx?.banner}
      <div className="win-body" ref={body}>
        {content}
        <p className="capture-win__note text-xs">
          <Icon name="fb.info" size="sm" />
          <span>{t('qc.stayOnTop', { key: [{ node: <Keycaps combo="Esc" /> }] })}</span>
        </p>
      </div>
      {ctx?.toasts}
    </div>
  );
}

export function CaptureWindow() {
  const app = useApp();
  const [form, setForm] = useState(1);
  const handoff = useMemo(() => createPlanHandoff({
    bus: app.platform.bus,
    timers: globalThis,
    now: () => Date.now(),
    accepted: () => void hideCapture(app),
    failed: (error) => reportError(app, 'the draft could not be handed to the AI planner', 'capture:plan', error),
  }), [app]);
  useEffect(() => () => handoff.dispose(), [handoff]);
  useEffect(() => app.platform.windows?.onShown?.(() => {
    document.querySelector<HTMLInputElement>('input.quick-add__input')?.focus();
  }), [app]);
  const host: CaptureHost = useMemo(() => ({
    frame: (content) => <CaptureFrame content={content} onClose={() => void hideCapture(app)} />,
    done: (outcome, added) => {
      void hideCapture(app, outcome === 'added' ? added : undefined);
      if (outcome === 'added') setForm((n) => n + 1);
    },
    planWithAi: (goal) => handoff.start(goal),
    createList: () => {
      try {
        app.platform.bus.emit('capture:newList', {});
      } catch (error) {
        reportError(app, 'the main window could not be asked for New list', 'capture:create-list', error);
      }
    },
  }), [app, handoff]);
  return <QuickCapture key={form} host={host} />;
}
