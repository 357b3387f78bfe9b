// The behaviour every secondary window's title strip shares: keep on top
// (remembered per window), dock for the compact and timer windows, the role's
// tools and close. A window spreads `chrome` into its WindowBar.
import { useMemo, useRef, useState } from 'react';
import { useApp } from '../../app/AppRoot';
import type { SecondaryRole } from '../../app/windows/window-roles';
import { resolveWindowState } from '../../app/windows/window-state';
import { openerOf } from '../../views/task-panel/task-nav';
import { closeFrameWindow, runTool, toggleDock, togglePin, type FrameContext } from './frame-actions';
import { useWindowBootContext } from './window-boot-context';
import { windowToolsOf, type WindowTool } from './WindowChrome';

export type WindowFrameOptions = {
  readonly role: SecondaryRole;
  readonly instance: string | null;
  readonly onAction?: (tool: WindowTool) => unknown;
  readonly omit?: readonly WindowTool[];
};

export type WindowFrameChrome = {
  readonly role: SecondaryRole;
  readonly pinned: boolean;
  readonly unfocused: boolean;
  readonly onPinToggle: () => void;
  readonly docked?: boolean;
  readonly onDockToggle?: () => void;
  readonly tools?: readonly WindowTool[];
  readonly onTool?: (tool: WindowTool) => void;
  readonly onClose: () => void;
};

const dockable = new Set<SecondaryRole>(['compact', 'timer']);

export function useWindowFrame({ role, instance, onAction, omit }: WindowFrameOptions): { readonly chrome: WindowFrameChrome } {
  const app = useApp();
  const boot = useWindowBootContext();
  const safeMode = app.ui.get().safeMode === true;
  const frame: FrameContext = useMemo(() => ({ app: openerOf(app), role, instance, safeMode }), [app, role, instance, safeMode]);
  const [pinned, setPinned] = useState(() => resolveWindowState(app.platform.storage, role, instance, { safeMode }).keepOnTop === true);
  const [docked, setDocked] = useState(false);
  const action = useRef(onAction);
  action.current = onAction;

  const tools = windowToolsOf(role).filter((tool) => !omit?.includes(tool));
  const chrome: WindowFrameChrome = {
    role,
    pinned,
    unfocused: boot !== null && !boot.focused,
    onPinToggle: () => void togglePin(frame, pinned, setPinned).then(setPinned),
    ...(dockable.has(role) ? { docked, onDockToggle: () => void toggleDock(frame, docked, setDocked).then(setDocked) } : {}),
    ...(tools.length > 0 ? { tools, onTool: (tool: WindowTool) => void runTool(frame, tool, action.current) } : {}),
    onClose: () => void closeFrameWindow(frame),
  };
  return { chrome };
}
