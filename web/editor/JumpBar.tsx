// The section jump bar of the editor: a link per section that scrolls the
// editor body to it and moves the focus to its heading.
import { useState, type MouseEvent } from 'react';
import { useI18n } from '../app/AppRoot';
import { classNames } from '../ui/kit/class-names';
import { scrollIntoPanel } from './scroll-into-panel';

export const JUMP_LINKS = [
  ['details', 'editor.details'], ['sub', 'sub.title'], ['time', 'time.title'], ['files', 'files.title'], ['activity', 'nav.activity'],
] as const;

function scroller(body: HTMLElement): HTMLElement {
  for (let el: HTMLElement | null = body; el; el = el.parentElement) {
    const overflow = getComputedStyle(el).overflowY;
    if ((overflow === 'auto' || overflow === 'scroll') && el.scrollHeight > el.clientHeight) return el;
  }
  return body;
}

/** Scrolls the editor body to section `id` and focuses its heading; false when either is missing. */
export function jumpTo(from: HTMLElement, id: string, bar: HTMLElement | null): boolean {
  const body = from.closest<HTMLElement>('.editor__body');
  const section = body?.querySelector<HTMLElement>(`#sec-${id}`);
  if (!body || !section) return false;
  const margin = parseFloat(getComputedStyle(section).scrollMarginTop) || 0;
  scrollIntoPanel(scroller(body), section, margin > 0 ? margin : (bar?.offsetHeight ?? 0), false);
  const heading = section.querySelector<HTMLElement>('h2, h3') ?? section;
  if (!heading.hasAttribute('tabindex')) heading.tabIndex = -1;
  heading.focus({ preventScroll: true });
  return true;
}

export function JumpBar() {
  const { tt } = useI18n();
  const [current, setCurrent] = useState<string>('details');
  const click = (e: MouseEvent<HTMLAnchorElement>, id: string) => {
    e.preventDefault();
    setCurrent(id);
    jumpTo(e.currentTarget, id, e.currentTarget.closest('nav'));
  };
  return (
    <nav className="jump-bar" aria-label={tt('editor.sections')}>
      {JUMP_LINKS.map(([id, key]) => (
        <a key={id} href={`#sec-${id}`} className={classNames('jump-bar__link', current === id && 'is-current')}
          aria-current={current === id ? 'location' : undefined} onClick={(e) => click(e, id)}>{tt(key)}</a>
      ))}
    </nav>
  );
}
