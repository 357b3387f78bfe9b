// One row of the sidebar tree: grip, lead, name or inline field, marks and
// the more-actions button.
import type { DragEvent, MouseEvent, ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { joinLongPress, useMenuLongPress } from '../../ui/interaction/menu-long-press';
import { IconButton } from '../../ui/kit/IconButton';
import { classNames } from '../../ui/kit/class-names';

/** The row of an entry id under `root`; ids are the user's data, so they never enter a selector. */
export function navRowIn(root: ParentNode | null | undefined, id: string): HTMLElement | null {
  for (const el of root?.querySelectorAll<HTMLElement>('[data-nav-id]') ?? []) if (el.dataset.navId === id) return el;
  return null;
}

/** The full name as a tooltip, set only while the name does not fit. */
function tipIfTruncated(el: HTMLElement, name: string): void {
  if (el.scrollWidth > el.clientWidth) el.setAttribute('data-tip', name);
  else el.removeAttribute('data-tip');
}

export type NavRowProps = {
  readonly id: string;
  readonly name: string;
  /** The name is the user's own text; "All" rows pass a translated one. */
  readonly lead: ReactNode;
  readonly meta?: ReactNode;
  readonly current?: boolean;
  readonly locked?: boolean;
  readonly editing?: ReactNode;
  readonly tabStop: boolean;
  readonly actionsLabel?: string;
  readonly grip?: Readonly<Record<string, unknown>> | null;
  readonly target?: Readonly<Record<string, unknown>>;
  readonly state?: 'dragging' | 'drop-before' | 'drop-after' | 'drop-target' | null;
  readonly tip?: string;
  readonly onActivate: () => void;
  readonly onMenu?: (at: { x: number; y: number } | null) => void;
  readonly onDoubleClick?: () => void;
  readonly onDragOver?: (e: DragEvent<HTMLElement>) => void;
  readonly onDragLeave?: (e: DragEvent<HTMLElement>) => void;
  readonly onDrop?: (e: DragEvent<HTMLElement>) => void;
};

export function NavRow(p: NavRowProps) {
  const { tt } = useI18n();
  const target = p.target ?? {};
  const handlers = <E extends DragEvent<HTMLElement>>(mine: ((e: E) => void) | undefined, theirs: unknown) => (e: E) => {
    mine?.(e);
    if (!e.defaultPrevented && typeof theirs === 'function') (theirs as (e: E) => void)(e);
  };
  const onContextMenu = (e: MouseEvent<HTMLElement>) => {
    if (!p.onMenu) return;
    e.preventDefault();
    p.onMenu({ x: e.clientX, y: e.clientY });
  };
  const press = joinLongPress<HTMLElement>(useMenuLongPress((at) => p.onMenu?.(at), !p.onMenu || Boolean(p.editing), '.nav-row__grip'), { onContextMenu });
  return (
    <div {...target} id={`nav-${p.id}`} role="treeitem" aria-selected={p.current ? 'true' : 'false'} aria-current={p.current ? 'page' : undefined}
      data-nav-id={p.id} tabIndex={p.editing ? -1 : p.tabStop ? 0 : -1} data-tip={p.tip}
      className={classNames('nav-row', p.current && 'is-current', p.locked && 'is-locked', p.editing && 'is-editing', p.state && `is-${p.state}`)}
      onClick={(e) => {
        if (p.editing || (e.target as Element).closest('button')) return;
        p.onActivate();
      }}
      onDoubleClick={p.editing ? undefined : p.onDoubleClick}
      {...press}
      onDragOver={handlers(p.onDragOver, target.onDragOver)}
      onDragLeave={handlers(p.onDragLeave, target.onDragLeave)}
      onDrop={handlers(p.onDrop, target.onDrop)}>
      {p.grip ? (
        <span className="nav-row__grip" {...p.grip} aria-label={tt('dnd.navHandle', { name: p.name })} data-tip={tt('dnd.navHandleTip')}
          role="button" tabIndex={-1}>
          <Icon name="act.drag" size="xs" />
        </span>
      ) : null}
      <span className="nav-row__lead" aria-hidden="true">{p.lead}</span>
      {p.editing ?? (
        <>
          <span className="nav-row__name u trunc" dir="auto" onPointerEnter={(e) => tipIfTruncated(e.currentTarget, p.name)}>{p.name}</span>
          {p.meta ? <span className="nav-row__marks">{p.meta}</span> : null}
          {p.onMenu ? (
            <IconButton icon="act.more" size="sm" label={p.actionsLabel ?? tt('common.moreActions')} popup="menu" tabIndex={-1}
              cls="nav-row__more" onClick={() => p.onMenu?.(null)} />
          ) : null}
        </>
      )}
    </div>
  );
}
