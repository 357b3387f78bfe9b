// The main window's side panel by the UI state's panel: the task editor keyed
// by its task, or the summary panel. Each brings its own side panel frame.
import type { ReactNode } from 'react';
import type { ProjectedPanel } from '../app/routing/router-projection';
import { RegistrySlot, type ComponentRegistry } from './registry/component-registry';

export type PanelSlot = { readonly kind: 'summary' | 'task'; readonly node: ReactNode } | null;

export function panelSlotOf(panel: ProjectedPanel | undefined, registry: ComponentRegistry, props: { narrow: boolean; closePanel: () => void }): PanelSlot {
  if (!panel) return null;
  if ('taskId' in panel) {
    const host = registry.editor.TaskEditorHost;
    return host ? { kind: 'task', node: <RegistrySlot key={`task:${panel.taskId}`} member={host} props={props} /> } : null;
  }
  const summary = registry.editor.SummaryPanel;
  return summary ? { kind: 'summary', node: <RegistrySlot key="summary" member={summary} props={props} /> } : null;
}

/** The editor's menus and field overlay, mounted while a task panel is open. */
export function EditorOverlays({ registry, open }: { readonly registry: ComponentRegistry; readonly open: boolean }) {
  if (!open) return null;
  const { EditorMoreMenu, FieldOverlay, D047Menus } = registry.editor;
  return (
    <>
      {EditorMoreMenu ? <RegistrySlot member={EditorMoreMenu} /> : null}
      {FieldOverlay ? <RegistrySlot member={FieldOverlay} /> : null}
      {D047Menus ? <RegistrySlot member={D047Menus} /> : null}
    </>
  );
}
