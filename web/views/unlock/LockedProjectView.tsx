// What the workspace shows for a project scope whose project is locked: its
// name, a "Locked" badge and the way back in.
import { useApp, useI18n } from '../../app/AppRoot';
import { Badge, ColourDot } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { Breadcrumb } from '../../ui/kit/heads';
import { EmptyState } from '../../ui/kit/structure';

export function LockedProjectView({ project, onShowAll }: {
  readonly project: { readonly name: string; readonly color: string | null };
  readonly onShowAll: () => void;
}) {
  const app = useApp();
  const { tt } = useI18n();
  return (
    <section className="ws-list ws-list--locked" aria-labelledby="ws-locked-project-title">
      <header className="ws-list__head page-header">
        <Breadcrumb ariaLabel={tt('ws.breadcrumb')}
          items={[{ kind: 'button', label: tt('scope.all'), act: 'setScope', arg: '', onClick: onShowAll }, { kind: 'current', label: project.name }]} />
        <div className="page-header__row">
          {project.color ? <ColourDot slot={project.color} size="lg" /> : null}
          <h1 className="page-header__title t-title" id="ws-locked-project-title"><bdi>{project.name}</bdi></h1>
          <Badge outline icon="sec.lock">{tt('lock.locked.project')}</Badge>
        </div>
      </header>
      <EmptyState variant="locked" icon="sec.lock" title={tt('lock.projectLockedTitle')} body={tt('lock.projectLockedBody')}
        actions={<>
          <Button variant="primary" icon="sec.unlock" label={tt('lock.unlock')} act="unlockDialog"
            onClick={() => app.ui.patch({ overlay: { type: 'unlock' } })} />
          <Button label={tt('scope.showAll')} act="setScope" arg="" onClick={onShowAll} />
        </>} />
    </section>
  );
}
