// The editor's header: where the task sits, the one save indicator, and the
// panel's moves, handed to the header row that draws them.
import { useI18n } from '../app/AppRoot';
import type { Crumb } from '../views/models/read-queries';
import { Breadcrumb, type CrumbItem } from '../ui/kit/heads';
import { IconButton } from '../ui/kit/IconButton';
import type { AutosaveIndicator } from './autosave-state';
import type { EditorTask } from './editor-task';
import { EditorHeader } from '../views/task-panel/EditorHeader';
import { SaveStatus } from '../views/task-panel/SaveStatus';

export type HeaderBarProps = {
  readonly host: 'panel' | 'window';
  readonly task: EditorTask;
  readonly indicator: AutosaveIndicator;
  readonly offerOpenWindow: boolean;
  readonly onRetry: () => void;
  readonly onPrev: () => void;
  readonly onNext: () => void;
  readonly onOpenWindow: () => void;
  /** `saveShown`: the save message stands where previous and next were. */
  readonly onMenu: (anchor: HTMLElement, saveShown: boolean) => void;
  readonly onClose: () => void;
  readonly onBack: (id: string) => void;
  readonly onCrumb: (crumb: Crumb) => void;
  readonly onCrumbMenu: () => void;
};

const ACTS = { project: 'setScope', list: 'openList', parent: 'openTask' } as const;

/** Collapsed into one overflow button when a parent is shown or the indicator needs the room. */
export function crumbsCollapse(crumbs: readonly Crumb[], indicator: AutosaveIndicator): boolean {
  return crumbs.length > 1 && (crumbs.some((c) => c.kind === 'parent') || indicator === 'failed' || indicator === 'offline');
}

function Crumbs({ host, task, indicator, onCrumb, onCrumbMenu }: HeaderBarProps) {
  const { tt } = useI18n();
  const items: CrumbItem[] = task.crumbs.map((crumb) => ({
    kind: 'button', label: crumb.name, arg: crumb.id,
    act: crumb.kind === 'parent' && host === 'window' ? 'winOpenTask' : ACTS[crumb.kind],
    onClick: () => onCrumb(crumb),
  }));
  const collapse = crumbsCollapse(task.crumbs, indicator)
    ? { arg: task.id, path: task.crumbs.map((c) => c.name).join(' › '), anchorId: 'anchor-crumbs', onOpen: onCrumbMenu }
    : undefined;
  return <Breadcrumb items={items} ariaLabel={tt('editor.location')} cls="editor-head__crumbs" {...(collapse ? { collapse } : {})} />;
}

export function EditorHeaderBar(p: HeaderBarProps) {
  const { tt } = useI18n();
  const { task, indicator } = p;
  const parent = task.parent;
  const moving = indicator !== 'failed' && indicator !== 'offline';
  const back = parent && p.host === 'window'
    ? <IconButton icon="nav.back" size="sm" label={tt('editor.backToParent', { title: parent.title })} act="winOpenTask" arg={parent.id} onClick={() => p.onBack(parent.id)} />
    : null;
  return (
    <EditorHeader
      host={p.host}
      taskId={task.id}
      taskTitle={task.title}
      backToParent={parent ? { id: parent.id, title: parent.title, onClick: () => p.onBack(parent.id) } : null}
      breadcrumb={<>{back}<Crumbs {...p} /></>}
      saveStatus={task.readonly ? null : <SaveStatus state={indicator} platform="desktop" onRetry={p.onRetry} />}
      showPrevNext={moving}
      readonly={task.readonly}
      onPrev={p.onPrev}
      onNext={p.onNext}
      onOpenWindow={p.onOpenWindow}
      offerOpenWindow={p.offerOpenWindow}
      onMenu={(anchor) => p.onMenu(anchor, !moving)}
      onClose={p.onClose}
    />
  );
}
