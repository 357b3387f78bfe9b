// What a secondary window shows while it is not ready: the small splash, or
// the crash card with a reload and a way back to the main window. Both keep
// the window's title strip so the window can still be moved and closed.
import { useId, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { UserText } from '../../ui/kit/badges';
import { BootSplash } from '../../ui/kit/BootSplash';
import { Button } from '../../ui/kit/Button';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { openerOf } from '../../views/task-panel/task-nav';
import { closeThisWindow } from './frame-actions';
import { WindowChrome, WindowRoleMark } from './WindowChrome';

const fixedTitles: Readonly<Record<string, string>> = { compact: 'nav.compact', timer: 'nav.timerWindow' };
const stickyFamily = new Set(['stickyTask', 'stickyNext', 'stickySmart']);

function leadOf(role: string): ReactNode {
  return role === 'compact' || role === 'capture' ? <Icon name="obj.compactWindow" size="sm" /> : <WindowRoleMark role={role} />;
}

export function SecondarySplash({ role = 'compact' }: { readonly role?: string }) {
  const app = useApp();
  const { tt } = useI18n();
  const close = () => {
    app.platform.windows.close().catch((error: unknown) => {
      console.error('[boot] the window could not be closed', error);
      app.feedback.error({ key: 'admin.err.generic', group: 'boot:window' });
    });
  };
  return (
    <div className="win ext-win">
      <WindowChrome title={tt(fixedTitles[role] ?? 'app.name')} lead={leadOf(role)} showPin={false} onClose={close} />
      <div className="win-body boot-win"><BootSplash small /></div>
    </div>
  );
}

/** The user's own title of the window's list or task, when the read model has it. */
function useOwnTitle(role: string, instance: string | null): string | null {
  const { loaded, model } = useReadModelState(useApp());
  if (!loaded || instance === null) return null;
  if (role === 'task') return model.tasks.find((row) => row.task.id === instance)?.task.title || null;
  if (role === 'sticky') {
    const entry = model.lists.find((l) => l.list.id === instance && !l.unlisted);
    return entry?.list.title || null;
  }
  return null;
}

export type CrashActions = { readonly reload: () => void; readonly openMain: () => void };

export function SecondaryCrash({ role = 'compact', instance = null, actions }: {
  readonly role?: string;
  readonly instance?: string | null;
  readonly actions: CrashActions;
}) {
  const app = useApp();
  const { tt } = useI18n();
  const own = useOwnTitle(role, instance);
  const headingId = useId();
  const close = () => void closeThisWindow(openerOf(app), (_m, error) => console.error('[crash] the window could not be closed', error));
  return (
    <div className="win ext-win">
      <WindowChrome
        title={own ? <UserText>{own}</UserText> : tt(fixedTitles[role] ?? 'app.name')} lead={leadOf(role)} showPin={false} onClose={close}
      />
      <div className="win-body crash-small" role="alert" aria-labelledby={headingId}>
        <div className="ext-art ext-art--danger" aria-hidden="true"><Icon name="fb.error" /></div>
        <h1 className="crash-small__title" id={headingId}>{tt('crash.title')}</h1>
        <p>{tt('crash.small.body')}</p>
        <Button variant="primary" block icon="act.retry" label={tt('crash.reload')} onClick={actions.reload} attrs={{ 'data-window-primary': '' }} />
        <Button block icon="act.openWindow" label={tt('crash.small.main')} onClick={actions.openMain} />
        <p className="crash-small__caption">{tt('crash.small.report')}</p>
      </div>
    </div>
  );
}

/** The splash and crash screens of each role; the sticky family shows as "sticky", capture's crash as "compact". */
export const windowFallbacks = Object.freeze({
  splash: (role: string): ReactNode => <SecondarySplash role={stickyFamily.has(role) ? 'sticky' : role} />,
  crash: (role: string, instance: string | null, actions: CrashActions): ReactNode => {
    if (stickyFamily.has(role)) return <SecondaryCrash role="sticky" actions={actions} />;
    return <SecondaryCrash role={role === 'capture' ? 'compact' : role} instance={instance} actions={actions} />;
  },
});
