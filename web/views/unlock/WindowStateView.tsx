// What a window or the panel shows in place of a task it cannot show: deleted,
// not found, not shared with the user, locked, or not on this device yet.
import { useEffect, useRef } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { GoneKind } from '../models/task-window-state';
import { Button } from '../../ui/kit/Button';
import { EmptyState } from '../../ui/kit/structure';

export type StateKind = GoneKind | 'offline';
export type StateHost = 'window' | 'panel' | 'compact';

type Look = { readonly icon: string; readonly variant: 'filtered' | 'offline' | 'locked' | null; readonly title: string; readonly body: string };

const looks: Readonly<Record<StateKind, Look>> = {
  deleted: { icon: 'act.delete', variant: null, title: 'task.deletedTitle', body: 'task.deletedBody' },
  notfound: { icon: 'fb.notFound', variant: 'filtered', title: 'task.notFoundTitle', body: 'task.notFoundBody' },
  noaccess: { icon: 'acct.noAccess', variant: 'locked', title: 'task.noAccessTitle', body: 'task.noAccessBody' },
  locked: { icon: 'sec.lock', variant: 'locked', title: 'task.lockedTitle', body: 'task.lockedBody' },
  offline: { icon: 'sync.offline', variant: 'offline', title: 'task.offlineTitle', body: 'task.offlineBody' },
};

export type WindowStateViewProps = {
  readonly kind: StateKind;
  readonly host: StateHost;
  readonly title?: string | null;
  readonly ownerName?: string | null;
  readonly canUndo?: boolean;
  readonly focus?: 'none' | 'title' | 'primary';
  readonly onUndo?: () => void;
  readonly onClose?: () => void;
  readonly onUpcoming?: () => void;
  readonly onUnlock?: () => void;
  readonly onRetry?: () => void;
};

export function WindowStateView(p: WindowStateViewProps) {
  const { tt, U } = useI18n();
  const root = useRef<HTMLDivElement>(null);
  const look = looks[p.kind];
  const action = p.kind === 'deleted' ? (p.canUndo ? <Button variant="primary" icon="act.undo" act="undo" label={tt('common.undo')} onClick={p.onUndo} /> : null)
    : p.kind === 'notfound' ? <Button act="go" arg="upcoming" label={tt('task.goUpcoming')} onClick={p.onUpcoming} />
    : p.kind === 'locked' ? <Button variant="primary" icon="sec.unlock" act="unlockDialog" label={tt('lock.unlock')} onClick={p.onUnlock} />
    : p.kind === 'offline' ? <Button icon="act.retry" label={tt('common.retry')} onClick={p.onRetry} />
    : null;
  const onlyAction = p.host === 'compact' || p.kind === 'notfound';
  const close = onlyAction && action !== null ? null : (
    <Button label={tt(p.host === 'window' ? 'win.closeWindow' : 'common.close')} act={p.host === 'window' ? undefined : 'closePanel'} onClick={p.onClose} />
  );
  useEffect(() => {
    const el = root.current;
    if (!el || p.focus === undefined || p.focus === 'none') return;
    const target = p.focus === 'title' ? el.querySelector<HTMLElement>('.empty__title, h2, h3, p') : el.querySelector<HTMLElement>('button');
    if (target && p.focus === 'title') target.tabIndex = -1;
    target?.focus();
  }, [p.focus, p.kind]);
  const variant = p.host === 'compact' ? 'inline' : (look.variant ?? undefined);
  return (
    <div ref={root} className={`task-gone task-gone--${p.host}`} data-state={p.kind}>
      <EmptyState variant={variant === 'locked' ? 'filtered' : variant} icon={look.icon} title={tt(look.title)}
        body={tt(look.body, { title: U(p.title ?? ''), owner: U(p.ownerName ?? '') })} actions={<>{action}{close}</>} />
    </div>
  );
}
