// The main window's layout skeleton: skip link, title bar, banner, the row of
// navigation, content and side panel, then the overlay layer and toasts.
import type { ReactNode } from 'react';
import { useI18n } from '../app/AppRoot';
import type { Layout } from '../ui/shell/layout-rules';
import { classNames } from '../ui/kit/class-names';

export type ShellFrameProps = {
  readonly layout: Layout;
  readonly showSkip: boolean;
  readonly titleBar: ReactNode;
  readonly banner?: ReactNode;
  readonly nav: ReactNode | null;
  readonly content: ReactNode;
  readonly panel?: { readonly kind: 'summary' | 'task'; readonly node: ReactNode } | null;
  readonly overlay?: ReactNode;
  readonly toasts?: ReactNode;
  readonly afterToasts?: ReactNode;
  readonly tourClass?: string;
  readonly onNavScrim?: () => void;
};

export function ShellFrame(p: ShellFrameProps) {
  const { tt } = useI18n();
  const { layout } = p;
  const skipToMain = () => document.getElementById('main')?.focus();
  return (
    <div className={classNames('app', layout.navRail && 'is-rail', layout.narrow && 'is-narrow', layout.drawer && 'is-nav-drawer', p.tourClass)}>
      <a className={classNames('skip-link', p.showSkip && 'is-visible')} href="#main" onClick={(e) => (e.preventDefault(), skipToMain())}>
        {tt('nav.skip')}
      </a>
      {p.titleBar}
      {p.banner}
      <div className="app-main">
        {layout.drawer ? (
          <>
            <div className="app__nav-spacer" />
            <div className="app__scrim" aria-hidden="true" onClick={p.onNavScrim} />
          </>
        ) : null}
        {p.nav ?? <nav className="sidenav sidenav--empty" aria-label={tt('nav.label')} />}
        <main id="main" className="app-content" tabIndex={-1}>{p.content}</main>
        {/* The panel brings its own side panel frame, labelled by what it shows. */}
        {p.panel ? p.panel.node : null}
      </div>
      <div className="app__overlays">{p.overlay}</div>
      {p.toasts}
      {p.afterToasts}
    </div>
  );
}
