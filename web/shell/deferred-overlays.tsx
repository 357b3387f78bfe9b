// The main window's overlays that its first frame never shows, each in a
// chunk of its own. Their code starts loading as the shell mounts, so it is
// there long before a person can open one; until then each draws nothing, as
// a closed overlay does.
import { lazyMember, RegistrySlot, type Member } from './registry/component-registry';

const deferred = {
  PaletteHost: lazyMember(() => import('../views/palette/CommandPalette'), (m) => m.PaletteHost),
  WorkspaceNavMenus: lazyMember(() => import('../views/workspace/WorkspaceDialogs'), (m) => m.WorkspaceNavMenus),
  QuickCapture: lazyMember(() => import('../views/capture/QuickCapture'), (m) => m.QuickCapture),
  DependencyOverlayHost: lazyMember(() => import('../views/task-panel/DependenciesSection'), (m) => m.DependencyOverlayHost),
  TemplateOverlays: lazyMember(() => import('../views/templates/TemplateOverlays'), (m) => m.TemplateOverlays),
  IdlePrompt: lazyMember(() => import('../views/timer/IdlePrompt'), (m) => m.IdlePrompt),
  AiPlanOverlayHost: lazyMember(() => import('../views/ai/AiPlanOverlayHost'), (m) => m.AiPlanOverlayHost),
  // A tour starts itself only on a start after onboarding, once the window shows.
  GuidedTour: lazyMember(() => import('../views/tour/GuidedTour'), (m) => m.GuidedTour),
  PageTour: lazyMember(() => import('../views/tour/PageTour'), (m) => m.PageTour),
} satisfies Record<string, Member>;

/** One deferred overlay in its own suspense boundary. */
export function Deferred({ name, ...props }: { readonly name: keyof typeof deferred } & Readonly<Record<string, unknown>>) {
  return <RegistrySlot member={deferred[name]} props={props} />;
}
