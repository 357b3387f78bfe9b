// The main window's side of the capture window's hand-offs: "New list" and
// planning with AI open here, with the main window brought to the front.
import type { Bus } from '../bridge/bus';

export type CaptureRelayDeps = {
  readonly bus: Pick<Bus, 'on' | 'emit'>;
  readonly openOverlay: (overlay: Readonly<Record<string, unknown>>) => void;
  readonly showMain: () => Promise<void>;
  readonly aiProvider: () => string;
  readonly log?: (message: string, error?: unknown) => void;
};

export function relayCaptureRequests(deps: CaptureRelayDeps): () => void {
  const log = deps.log ?? ((message, error) => console.error(message, error ?? ''));
  const show = () => deps.showMain().then(() => true, (error: unknown) => {
    log('[capture] the main window could not be shown', error);
    return false;
  });
  const stopNewList = deps.bus.on('capture:newList', (message) => {
    if (message.from !== 'capture') return;
    deps.openOverlay({ type: 'newList' });
    void show();
  });
  const stopPlan = deps.bus.on('capture:planWithAi', (message) => {
    if (message.from !== 'capture') return;
    const answer = (ok: boolean) => deps.bus.emit('capture:planWithAi-ack', { request: message.request, ok });
    if (deps.aiProvider() === 'off') return answer(false);
    deps.openOverlay({ type: 'aiPlan', goal: message.goal });
    void show().then(answer);
  });
  return () => {
    stopNewList();
    stopPlan();
  };
}
