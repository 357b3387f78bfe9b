// The app object as the rooms below the composition root see it: the window's
// UI state and the members a service or window helper may pick. The app object
// is checked against this shape where it is built.
import type { QuickFilter, SortMode } from '../../core/task-list';
import type { CommandRuntime } from '../../commands/runtime';
import type { ReadModel } from '../../commands/read-model/read-model';
import type { UiStore } from '../../store/ui-store';
import type { SourceKind } from '../build/build-info';
import type { Platform } from '../bridge/platform';
import type { WindowRole } from '../bridge/window-role';
import type { createRouter } from '../routing/router';
import type { ProjectedPanel, ProjectedRoute } from '../routing/router-projection';
import type { Settings } from '../settings/settings';

export type UiState = {
  platform: 'desktop' | 'web';
  width: number;
  // The router mirrors the current place here (Route-shaped, loosely typed).
  route: ProjectedRoute;
  history: readonly ProjectedRoute[];
  scope: string | null;
  panel: ProjectedPanel;
  overlay: Readonly<Record<string, unknown>> | null;
  toasts: readonly Readonly<Record<string, unknown>>[];
  selection: ReadonlySet<string>;
  selectMode: boolean;
  source: SourceKind;
  sync: string;
  pending: number;
  /** The open source's first sync is running (shown as `sync` "syncing"). */
  firstSync?: boolean;
  ai: boolean;
  unlocked: boolean;
  collapsed: Readonly<Record<string, boolean>>;
  calView: string;
  boardBy: string;
  /** The priority matrix's tray of tasks without priority is open. */
  trayOpen?: boolean;
  /** The task a list view highlights as just added, for a moment. */
  justAdded?: string | null;
  /** The shown list's search text and quick filter; reset when another list opens. */
  search?: string;
  filter?: QuickFilter;
  /** The shown list's sort and hide-done, loaded from its view preference. */
  listView?: { readonly listId: string; readonly sort: SortMode; readonly hideDone: boolean };
  /** Quick-add text handed from another surface, with its kept pieces and error. */
  qa?: string;
  qaLiteral?: readonly string[];
  qaError?: string;
  safeMode?: true;
  /** The rail state chosen in this window; wins over the stored preference. */
  rail?: boolean;
  navDrawer?: boolean;
  /** The main window's skip link is shown without waiting for its focus. */
  showSkip?: boolean;
  maximized?: boolean;
  setUpdate?: 'checking' | 'available' | 'current' | 'failed';
  /** The settings page: search text, row to highlight ("" none), view it was opened from, theme under keyboard preview. */
  setQuery?: string;
  setTarget?: string;
  setFrom?: string;
  setThemeFocus?: string;
  /** A view's crash raised outside rendering; the main area shows the section error. */
  crash?: 'section' | 'section-copied' | undefined;
  /** Onboarding's state in this window; boot marks the main window's start "auto". */
  onb?: {
    readonly start?: 'auto' | 'empty' | 'sample'; readonly step?: string; readonly view?: string; readonly location?: string;
    /** The step of the running guided tour, 1 to 10; `quiet` while its bubble must not take the focus. */
    readonly tour?: number; readonly quiet?: boolean;
  };
  /** The running page tour: its page and tip (from 1); `quiet` while its bubble must not take the focus. */
  pageTour?: { readonly page: string; readonly step: number; readonly quiet?: boolean } | null;
  /** The page the search view was opened from, whose tips search keeps. */
  pageTipOrigin?: string | null;
  /** A full-window overlay of its own kind (the onboarding wizard is {kind: "onb"}). */
  custom?: { readonly kind: string; readonly model?: unknown } | null;
  /** The setup banner of onboarding (skipped setup, sample data), shown by the shell. */
  banner?: Readonly<Record<string, unknown>> | null;
  // The workspace sidebar: the inline create or rename field, the roving row and the last move.
  creating?: 'project' | 'list' | null;
  renaming?: string | null;
  nameDraft?: string | null;
  navFocus?: string | null;
  navMoved?: { readonly edge: 'first' | 'last' } | { readonly name: string; readonly pos: number; readonly total: number } | null;
  /** A task dragged from a list row: the task and the list it comes from. */
  dnd?: { readonly taskId: string; readonly sourceListId: string | null } | null;
  /** The sidebar list a task drag is over, and the tip when it refuses the task. */
  dndNav?: { readonly target: string; readonly before: boolean; readonly refused?: string | null } | null;
  noProjects?: boolean;
  syncStreaming?: boolean;
  loading?: boolean;
  /** A selector a view brings to the top of its body once on opening, instead of its remembered offset. */
  scrollTarget?: string | null;
  /** The task editor's refused date change and its repeat saved without a due date. */
  invalidDates?: boolean;
  invalidRepeat?: boolean;
  /** Which item's actions button anchors the open file ("f<index>") or comment ("c<index>") menu. */
  menuFor?: string | null;
  /** Bumped after the results page writes its stored options, so readers look again. */
  prefsRev?: number;
  /** Select mode began with a Ctrl-, Cmd- or Shift-click: a plain click leaves it. */
  pickedByClick?: boolean;
};

/** The members of a window's app object that the rooms below the root read. */
export type AppMembers = {
  readonly platform: Platform;
  readonly role: WindowRole;
  readonly options: { readonly safeMode?: boolean };
  readonly settings: Settings;
  readonly ui: UiStore<UiState>;
  readonly router: ReturnType<typeof createRouter<UiState>>;
  readonly commands: CommandRuntime['commands'];
  readonly feedback: CommandRuntime['feedback'];
  readonly readModel: ReadModel;
  readonly repos: unknown;
};
