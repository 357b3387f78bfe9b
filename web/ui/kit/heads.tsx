// Heads of pages and groups, and the breadcrumb trail above a page's title.
import { Fragment, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { useNavKeys } from '../interaction/nav-keys';
import { CountBadge, UserText } from './badges';
import { classNames } from './class-names';

export type GroupHeadProps = {
  readonly label: string;
  readonly count?: number;
  readonly expanded?: boolean;
  readonly onToggle?: () => void;
  /** "button" draws the full-width toggle of a done group. */
  readonly as?: 'div' | 'button';
  readonly lead?: ReactNode;
  readonly treeItem?: boolean;
  readonly controls?: string;
  readonly tabIndex?: number;
};

const countOf = (n: number | undefined) => (n === undefined ? null : <CountBadge n={n} />);

export function GroupHead(p: GroupHeadProps) {
  const toggle = p.onToggle;
  const onKeyDown = useNavKeys({
    next: () => { if (toggle && !p.expanded) toggle(); },
    prev: () => { if (toggle && p.expanded) toggle(); },
    enter: () => toggle?.(),
    space: () => toggle?.(),
  }, { visual: true });
  if (p.as === 'button') {
    return (
      <button type="button" className="group-head" data-act="toggleDoneGroup" aria-expanded={p.expanded ? 'true' : 'false'} aria-controls={p.controls} tabIndex={p.tabIndex} onClick={toggle}>
        <Icon name={p.expanded ? 'act.collapse' : 'act.expand'} size="sm" />
        <UserText>{p.label}</UserText>
        {countOf(p.count)}
      </button>
    );
  }
  const tree = Boolean(toggle) || p.treeItem;
  return (
    <div
      className="group-head" role={tree ? 'treeitem' : undefined} aria-expanded={toggle ? (p.expanded ? 'true' : 'false') : undefined}
      tabIndex={p.tabIndex} onKeyDown={toggle ? onKeyDown : undefined} onClick={toggle}
    >
      {p.lead}
      <UserText>{p.label}</UserText>
      {countOf(p.count)}
    </div>
  );
}

export type CrumbItem =
  | { readonly kind: 'current'; readonly label: string; readonly ltr?: boolean }
  | { readonly kind: 'locked'; readonly label: string }
  | { readonly kind: 'link'; readonly label: string; readonly href: string }
  | { readonly kind: 'button'; readonly label: string; readonly act?: string; readonly arg?: string; readonly tip?: string; readonly onClick?: () => void };

export type CrumbCollapse = { readonly arg: string; readonly path: string; readonly anchorId: string; readonly onOpen?: () => void };

export type BreadcrumbProps = {
  readonly items: readonly CrumbItem[];
  /** Already translated. */
  readonly ariaLabel: string;
  readonly cls?: string;
  /** Shows only a "more" button for the full path and the last item. */
  readonly collapse?: CrumbCollapse;
};

function Crumb({ item }: { readonly item: CrumbItem }) {
  const label = <UserText>{item.label}</UserText>;
  switch (item.kind) {
    case 'current': return <span aria-current="page" dir={item.ltr ? 'ltr' : undefined}>{label}</span>;
    case 'locked': return <span>{label} <Icon name="sec.lock" size="xs" /></span>;
    case 'link': return <a href={item.href}>{label}</a>;
    case 'button': return <button type="button" data-act={item.act} data-arg={item.arg} data-tip={item.tip} onClick={item.onClick}>{label}</button>;
  }
}

function MoreCrumb({ more }: { readonly more: CrumbCollapse }) {
  const { tt } = useI18n();
  return (
    <button
      type="button" id={more.anchorId} className="breadcrumb__more" data-act="crumbMenu" data-arg={more.arg} aria-haspopup="menu"
      aria-label={tt('editor.fullPath', { path: more.path })} data-tip={more.path} onClick={more.onOpen}
    >…</button>
  );
}

export function Breadcrumb(p: BreadcrumbProps) {
  const last = p.items.at(-1);
  const shown = p.collapse ? (last ? [last] : []) : p.items;
  return (
    <nav className={classNames('breadcrumb', p.cls)} aria-label={p.ariaLabel}>
      {p.collapse ? <MoreCrumb more={p.collapse} /> : null}
      {shown.map((item, i) => (
        <Fragment key={i}>
          {i > 0 || p.collapse ? <Icon name="nav.drill" /> : null}
          <Crumb item={item} />
        </Fragment>
      ))}
    </nav>
  );
}

export type PageHeaderProps = {
  readonly title: ReactNode;
  readonly titleId?: string;
  /** The view's scope chip; false leaves it out. */
  readonly scope?: ReactNode | false;
  readonly sub?: ReactNode;
  readonly actions?: ReactNode;
  readonly toolbar?: ReactNode;
};

export function PageHeader(p: PageHeaderProps) {
  const scope = p.scope === false ? null : p.scope;
  const before = Boolean(scope) || Boolean(p.sub);
  const hasBar = before || Boolean(p.toolbar);
  return (
    <header className="page-header">
      <div className="page-header__row">
        <h1 className="page-header__title t-title" id={p.titleId} tabIndex={-1}>{p.title}</h1>
        {p.actions}
      </div>
      {hasBar ? (
        <div className="view-toolbar">
          {scope}
          {p.sub ? <div className="page-header__sub">{p.sub}</div> : null}
          {p.toolbar ? <>{before ? <span className="toolbar__sep" aria-hidden="true" /> : null}{p.toolbar}</> : null}
        </div>
      ) : null}
    </header>
  );
}
