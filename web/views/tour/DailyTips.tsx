// The tip of the day in the shell's banner area: one tip per local day, once
// the guided tour has been started, while no tour runs and no other banner
// shows. It can be hidden for the day or turned off.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { useApp, useI18n } from '../../app/AppRoot';
import { dailyTips, setDailyTips, tipOfDay, writeTipOfDay, type DailyTip, type TipOfDay } from '../../app/tour/daily-tips';
import { startTour } from '../../app/tour/tour-actions';
import { tourMenuLabel, tourProgressOf } from '../../app/tour/tour-model';
import { localDateOf } from '../../core/calendar/zone';
import { Banner } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { runningStep } from './running-step';
import { withKeycaps } from './with-keycaps';

const captureWorks = (app: AppContainer) => app.services.hotkey?.state().status === 'ok';

function useOtherBanner(app: AppContainer): boolean {
  const banners = useSyncExternalStore(app.feedback.store.subscribe, () => app.feedback.store.getState().banners);
  return banners.length > 0;
}

/** Today's tip for this window: picked and written once a day, shown once written. */
function useTipOfDay(app: AppContainer, active: boolean): TipOfDay {
  const prefs = usePrefs(app);
  const today = localDateOf(app.platform.clock.now());
  const failedDay = useRef<string | null>(null);
  const win = { keys: true, desktopApp: true, captureHotkey: captureWorks(app) };
  const stored = (prefs['tour.dailyTip'] ?? null) as { day: string; n: number; hidden: boolean } | null;
  const pick = tipOfDay(stored, today, win);
  const pickN = pick.kind === 'pick' ? pick.n : null;
  useEffect(() => {
    if (!active || pickN === null || failedDay.current === today) return;
    if (!writeTipOfDay(app, { day: today, n: pickN, hidden: false }, 'auto')) failedDay.current = today;
  }, [app, active, pickN, today]);
  return pick;
}

function TipAction({ tip }: { readonly tip: DailyTip }) {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  if (tip.action === 'shortcuts') return <Button variant="link" size="sm" label={tt('set.keys.all')} onClick={() => app.ui.patch({ overlay: { type: 'shortcuts' } })} />;
  if (tip.action === 'ai') return <Button variant="link" size="sm" label={tt('ai.turnOn')} onClick={() => app.router.openSettings('ai')} />;
  if (tip.action === 'tour') return <Button variant="link" size="sm" act="tour" label={tourMenuLabel(prefs, tt)} onClick={() => startTour(app)} />;
  return null;
}

export function DailyTips() {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const otherBanner = useOtherBanner(app) || (ui.banner !== null && ui.banner !== undefined);
  const view = String(ui.route.view ?? '');
  const active = app.role === 'main' && prefs['tour.dailyTips'] !== false && tourProgressOf(prefs).kind !== 'new'
    && runningStep(ui.onb?.tour) === null && !ui.pageTour && !view.startsWith('settings') && view !== 'about';
  const pick = useTipOfDay(app, active);
  if (!active || otherBanner || pick.kind !== 'show') return null;
  const tip = dailyTips[pick.n];
  if (!tip) return null;
  const key = `onb.daily.t.${tip.name}`;
  const shortcut = tip.shortcut === 'palette' ? 'Mod+K' : tip.shortcut === 'capture' ? String(prefs.hotkey ?? '') : null;
  const today = localDateOf(app.platform.clock.now());
  const turnOff = () => {
    if (setDailyTips(app, false)) app.feedback.toast({ tone: 'info', key: 'onb.daily.offDone' });
  };
  return (
    <div className="daily-tip">
      <Banner tone="info" actions={(
        <span className="daily-tip__links">
          <TipAction tip={tip} />
          <Button variant="link" size="sm" act="tipHide" label={tt('onb.daily.hide')} onClick={() => writeTipOfDay(app, { day: today, n: pick.n, hidden: true }, 'user')} />
          <Button variant="link" size="sm" act="tipsOff" label={tt('onb.daily.off')} onClick={turnOff} />
        </span>
      )}>
        <strong>{tt('onb.daily.label')}</strong> {shortcut ? withKeycaps(tt, key, 'shortcut', shortcut) : tt(key)}
      </Banner>
    </div>
  );
}
