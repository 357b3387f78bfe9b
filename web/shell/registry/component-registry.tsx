// The components the shell composes from other folders, by group. A member is
// null until it is built; the shell then shows its stand-in (a view's empty
// frame, a plain page, or nothing for menus and overlays).
//
// To join: replace the null with `lazyMember(() => import('<path>'), (m) => m.<Name>)`
// (or a plain component), keeping the props contract written beside the group.
import { lazy, Suspense, type ComponentType, type ReactNode } from 'react';
import { SkeletonRows } from '../../ui/kit/Skeleton';

// Members take their own props; the contract of each group is below.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Member = ComponentType<any>;

/** A member loaded on first render, in its own chunk. */
export function lazyMember<M>(load: () => Promise<M>, pick: (module: M) => Member): Member {
  return lazy(() => load().then((module) => ({ default: pick(module) })));
}

type Group<K extends string> = Readonly<Record<K, Member | null>>;

export type ViewMember =
  | 'Upcoming' | 'UpcomingMenus' | 'Board' | 'BoardMenus' | 'Activity' | 'PriorityMatrix' | 'PriorityMatrixMenus'
  | 'Timeline' | 'TimelineMenus' | 'Calendar' | 'CalendarMenus' | 'DayAdd' | 'Dashboard' | 'DashboardOverlays';
export type OverlayMember =
  | 'WorkspaceDialogs' | 'DataSourcesOverlay' | 'RestoreConfirmOverlay' | 'ShortcutsReference' | 'LicencesOverlay'
  | 'WhatsNewOverlay' | 'AccountMenu' | 'AccountOverlays' | 'SecurityOverlays' | 'SmartListBuilder'
  | 'ShareOverlayBody' | 'SyncOverlays' | 'SignOutOverlayBody' | 'SignInOverlay' | 'WebSignInGate' | 'DeleteSampleOverlay';

export type ComponentRegistry = {
  /** No props: a view reads its route and data from the app object. */
  readonly views: Group<ViewMember>;
  readonly phone: Group<'PhoneRoot'>;
  /** SettingsShell: {section}; SharingPage: no props. */
  readonly settings: Group<'SettingsShell' | 'SharingPage'>;
  readonly templates: Group<'TemplatesPage'>;
  /** TaskEditorHost and SummaryPanel: {narrow, closePanel}, each drawing its own side panel; the menus: no props. */
  readonly editor: Group<'TaskEditorHost' | 'EditorMoreMenu' | 'FieldOverlay' | 'D047Menus' | 'SummaryPanel'>;
  /** No props: each overlay opens itself from the UI store's overlay. */
  readonly overlays: Group<OverlayMember>;
  /** ListPage: {listId, scope}; ResultsPage: every list; SmartListPage: {smart}. */
  readonly workspace: Group<'ListPage' | 'ResultsPage' | 'SmartListPage'>;
};

const none = <K extends string>(...names: readonly K[]): Group<K> =>
  Object.fromEntries(names.map((name) => [name, null])) as Group<K>;

// One member per line, so that views joining at once touch separate lines.
export const componentRegistry: ComponentRegistry = {
  views: {
    Upcoming: lazyMember(() => import('../../views/upcoming/Upcoming'), (m) => m.Upcoming),
    UpcomingMenus: lazyMember(() => import('../../views/upcoming/UpcomingMenus'), (m) => m.UpcomingMenus),
    Board: lazyMember(() => import('../../views/board/Board'), (m) => m.Board),
    BoardMenus: lazyMember(() => import('../../views/board/BoardMenus'), (m) => m.BoardMenus),
    Activity: lazyMember(() => import('../../views/activity/Activity'), (m) => m.Activity),
    PriorityMatrix: lazyMember(() => import('../../views/matrix/PriorityMatrix'), (m) => m.PriorityMatrix),
    PriorityMatrixMenus: lazyMember(() => import('../../views/matrix/PriorityMatrixMenus'), (m) => m.PriorityMatrixMenus),
    Timeline: lazyMember(() => import('../../views/timeline/Timeline'), (m) => m.Timeline),
    TimelineMenus: lazyMember(() => import('../../views/timeline/TimelineMenus'), (m) => m.TimelineMenus),
    Calendar: lazyMember(() => import('../../views/calendar/CalendarView'), (m) => m.Calendar),
    CalendarMenus: lazyMember(() => import('../../views/calendar/CalendarMenus'), (m) => m.CalendarMenus),
    DayAdd: lazyMember(() => import('../../views/calendar/DayAdd'), (m) => m.DayAdd),
    Dashboard: lazyMember(() => import('../../views/dashboard/Dashboard'), (m) => m.Dashboard),
    DashboardOverlays: lazyMember(() => import('../../views/dashboard/DashboardOverlays'), (m) => m.DashboardOverlays),
  },
  phone: none('PhoneRoot'),
  settings: {
    SettingsShell: lazyMember(() => import('../../views/settings/SettingsShell'), (m) => m.SettingsShell),
    SharingPage: lazyMember(() => import('../../views/sharing/SharingPage'), (m) => m.SharingPage),
  },
  templates: {
    TemplatesPage: lazyMember(() => import('../../views/templates/TemplatesPage'), (m) => m.TemplatesPage),
  },
  editor: {
    TaskEditorHost: lazyMember(() => import('../../editor/TaskEditorHost'), (m) => m.TaskEditorHost),
    EditorMoreMenu: lazyMember(() => import('../../menus/EditorMoreMenu'), (m) => m.EditorMoreMenu),
    FieldOverlay: lazyMember(() => import('../../editor/details/FieldOverlay'), (m) => m.FieldOverlay),
    D047Menus: lazyMember(() => import('../../editor/activity/D047Menus'), (m) => m.D047Menus),
    SummaryPanel: lazyMember(() => import('../../views/summary/SummaryPanel'), (m) => m.SummaryPanel),
  },
  overlays: {
    WorkspaceDialogs: lazyMember(() => import('../../views/workspace/WorkspaceDialogs'), (m) => m.WorkspaceDialogsHost),
    DataSourcesOverlay: lazyMember(() => import('../../views/sources/DataSourcesOverlay'), (m) => m.DataSourcesOverlay),
    RestoreConfirmOverlay: lazyMember(() => import('../../views/settings/backup/RestoreConfirmHost'), (m) => m.RestoreConfirmHost),
    LicencesOverlay: lazyMember(() => import('../../views/settings/about/AboutOverlays'), (m) => m.LicencesOverlay),
    WhatsNewOverlay: lazyMember(() => import('../../views/settings/about/AboutOverlays'), (m) => m.WhatsNewOverlay),
    AccountMenu: lazyMember(() => import('../../menus/AccountMenu'), (m) => m.AccountMenu),
    AccountOverlays: lazyMember(() => import('../../views/settings/account/AccountOverlays'), (m) => m.AccountOverlays),
    SecurityOverlays: lazyMember(() => import('../../views/settings/security/SecurityOverlays'), (m) => m.SecurityOverlays),
    SmartListBuilder: lazyMember(() => import('../../views/smart/SmartListBuilder'), (m) => m.SmartListBuilder),
    ShareOverlayBody: lazyMember(() => import('../../views/sharing/ShareOverlayBody'), (m) => m.ShareOverlayBody),
    SyncOverlays: lazyMember(() => import('../../views/sources/SyncOverlays'), (m) => m.SyncOverlays),
    SignOutOverlayBody: lazyMember(() => import('../../views/signout/SignOutOverlayBody'), (m) => m.SignOutOverlayBody),
    SignInOverlay: lazyMember(() => import('../../views/signin/SignInOverlay'), (m) => m.SignInOverlay),
    WebSignInGate: null,
    ShortcutsReference: lazyMember(() => import('../../views/shortcuts/ShortcutsReference'), (m) => m.ShortcutsReference),
    DeleteSampleOverlay: lazyMember(() => import('../../onboarding/DeleteSampleOverlay'), (m) => m.DeleteSampleOverlay),
  },
  workspace: {
    ResultsPage: lazyMember(() => import('../../views/results/ResultsPage'), (m) => m.ResultsPage),
    SmartListPage: lazyMember(() => import('../../views/smart/SmartListPage'), (m) => m.SmartListPage),
    ListPage: lazyMember(() => import('../../views/workspace/ListPage'), (m) => m.ListPage),
  },
};

/** A view body of eight skeleton rows: what a page shows while its code loads. */
export function ViewSkeleton() {
  return (
    <section className="view" aria-busy="true">
      <div className="view-body view-body--pad"><SkeletonRows count={8} /></div>
    </section>
  );
}

/** A member in its own suspense boundary; `fallback` is the light stand-in while it loads. */
export function RegistrySlot({ member: Component, props, fallback = null }: {
  readonly member: Member;
  readonly props?: Readonly<Record<string, unknown>>;
  readonly fallback?: ReactNode;
}) {
  return <Suspense fallback={fallback}><Component {...props} /></Suspense>;
}
