// The workspace dialogs' overlay record in the window's ui store, read safely.
export const workspaceDialogTypes = ['assign', 'chooseLists', 'move', 'deleteList', 'deleteProject', 'setPinFirst', 'newList'] as const;

export type WorkspaceDialogType = (typeof workspaceDialogTypes)[number];

export type WorkspaceDialogOverlay = {
  readonly type: WorkspaceDialogType;
  readonly arg: string;
  readonly target?: string;
  readonly returnTo?: 'quickCapture';
  readonly name?: string;
  readonly noProjects?: boolean;
  readonly busy?: boolean;
  readonly error?: unknown;
  readonly consequenceReadPending?: boolean;
  readonly consequenceReadFailed?: boolean;
};

/** The overlay when it is one of the workspace dialogs; anything else (or a malformed one) is null. */
export function workspaceDialogOf(overlay: unknown): WorkspaceDialogOverlay | null {
  if (typeof overlay !== 'object' || overlay === null) return null;
  const o = overlay as Record<string, unknown>;
  if (!(workspaceDialogTypes as readonly unknown[]).includes(o.type)) return null;
  if (typeof o.arg !== 'string' && o.type !== 'newList') return null;
  return { ...(o as WorkspaceDialogOverlay), arg: typeof o.arg === 'string' ? o.arg : '' };
}
