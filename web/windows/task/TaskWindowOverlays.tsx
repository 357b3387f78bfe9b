// The overlay hosts after a task window's frame: the pickers, menus and
// dialogs that its editor and actions menu open, each shown only while the
// window's own UI state asks for it.
import { useApp } from '../../app/AppRoot';
import { D047Menus } from '../../editor/activity/D047Menus';
import { FieldOverlay } from '../../editor/details/FieldOverlay';
import { QuickAddHelpPopover } from '../../views/capture/QuickAddHelpPopover';
import { DependencyOverlayHost } from '../../views/task-panel/DependenciesSection';
import { TemplateOverlays } from '../../views/templates/TemplateOverlays';
import { IdlePrompt } from '../../views/timer/IdlePrompt';
import { UnlockOverlayHost } from '../../views/unlock/UnlockOverlayHost';
import { WorkspaceDialogs } from '../../views/workspace/WorkspaceDialogs';

export function TaskWindowOverlays({ taskId }: { readonly taskId: string | null }) {
  const app = useApp();
  return (
    <>
      <FieldOverlay taskId={taskId ?? ''} />
      <WorkspaceDialogs app={app} />
      <TemplateOverlays />
      <IdlePrompt />
      <D047Menus />
      <QuickAddHelpPopover />
      <UnlockOverlayHost />
      <DependencyOverlayHost />
    </>
  );
}
