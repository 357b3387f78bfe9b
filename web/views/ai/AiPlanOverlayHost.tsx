// Mounted once by the main window's shell: an "aiPlan" overlay with a goal
// (from the capture window) opens a fresh session; one without shows the dialog.
import { useEffect } from 'react';
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { AiPlanDialog } from './AiPlanDialog';
import { aiPlanOverlayType, openAiPlan } from './plan-session';

export function AiPlanOverlayHost() {
  const app = useApp();
  const overlay = useUiState(app).overlay as { type?: unknown; goal?: unknown } | null;
  const isPlan = overlay?.type === aiPlanOverlayType;
  const goal = isPlan && typeof overlay.goal === 'string' ? overlay.goal : null;
  useEffect(() => {
    if (goal !== null) openAiPlan(app, goal);
  }, [app, goal]);
  return isPlan && goal === null ? <AiPlanDialog /> : null;
}
