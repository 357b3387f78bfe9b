// The inline name field of a sidebar row: creating a project or list, or renaming one.
import { useI18n } from '../../app/AppRoot';
import { InlineEdit } from '../../ui/kit/InlineEdit';
import { commitName, type NameCommit } from './inline-names';
import type { WorkspaceApp } from './workspace-app';

export type NameFieldProps = {
  readonly app: WorkspaceApp;
  readonly kind: 'project' | 'list';
  readonly id: string | null;
  readonly text: string;
  readonly onCancelled?: () => void;
};

export function InlineNameField(p: NameFieldProps) {
  const { tt } = useI18n();
  const aria = p.id === null ? (p.kind === 'project' ? 'ws.newProjectPh' : 'ws.newListPh') : 'common.rename';
  const commit = (text: string) => {
    const c: NameCommit = p.id === null ? { kind: p.kind, mode: 'create', text } : { kind: p.kind, mode: 'rename', id: p.id, text };
    if (text.trim() === '' && p.id === null) p.onCancelled?.();
    return commitName(p.app, c);
  };
  const cancel = () => {
    p.app.ui.patch(p.id === null ? { creating: null, nameDraft: null } : { renaming: null, nameDraft: null, navFocus: p.id });
    if (p.id === null) p.onCancelled?.();
  };
  return (
    <span className="nav-row__field" data-placeholder={tt(aria)}>
      <InlineEdit text={p.text} editing aria={aria} onCommit={commit} onCancel={cancel} />
    </span>
  );
}
