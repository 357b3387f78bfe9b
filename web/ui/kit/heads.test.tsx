// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DirectionContext } from '../overlay/direction';
import { Breadcrumb, GroupHead, PageHeader } from './heads';
import { renderKit } from './kit-test-support';
import { BrandMark, ExtArt, LanguageSwitch } from './marks';

afterEach(cleanup);

describe('GroupHead', () => {
  // Keys follow the visual direction: the arrow pointing into the text expands.
  it.each([
    ['ltr', 'ArrowRight', false, 1],
    ['ltr', 'ArrowLeft', false, 0],
    ['ltr', 'ArrowLeft', true, 1],
    ['rtl', 'ArrowLeft', false, 1],
    ['rtl', 'ArrowRight', true, 1],
    ['ltr', 'Enter', true, 1],
    ['ltr', ' ', false, 1],
  ] as const)('in %s, %j with expanded %s toggles %i times', (dir, key, expanded, calls) => {
    const onToggle = vi.fn();
    renderKit(<DirectionContext.Provider value={dir}><GroupHead label="Today" count={3} expanded={expanded} onToggle={onToggle} tabIndex={0} /></DirectionContext.Provider>);
    fireEvent.keyDown(screen.getByRole('treeitem'), { key });
    expect(onToggle).toHaveBeenCalledTimes(calls);
  });

  it('is a plain head without a toggle and a labelled button for the done group', () => {
    const { container } = renderKit(<><GroupHead label="Static" /><GroupHead as="button" label="Completed" count={12} expanded={false} onToggle={() => {}} controls="rows" /></>);
    expect(container.querySelector('div.group-head')?.getAttribute('role')).toBeNull();
    const button = screen.getByRole('button', { name: /Completed/ });
    expect([button.getAttribute('data-act'), button.getAttribute('aria-expanded'), button.getAttribute('aria-controls')]).toEqual(['toggleDoneGroup', 'false', 'rows']);
  });
});

describe('Breadcrumb and PageHeader', () => {
  it('separates items and marks the current page', () => {
    const { container } = renderKit(<Breadcrumb ariaLabel="Location" items={[{ kind: 'button', label: 'All projects', act: 'clearScope' }, { kind: 'locked', label: 'Private' }, { kind: 'current', label: 'Inbox', ltr: true }]} />);
    expect(screen.getByRole('navigation', { name: 'Location' }).className).toBe('breadcrumb');
    expect(container.querySelectorAll('.breadcrumb > .icon')).toHaveLength(2);
    expect(screen.getByText('Inbox').closest('[aria-current="page"]')?.getAttribute('dir')).toBe('ltr');
    expect(screen.getByRole('button', { name: 'All projects' }).getAttribute('data-act')).toBe('clearScope');
  });

  it('collapses to the full-path button and the last item', () => {
    renderKit(<Breadcrumb ariaLabel="Location" collapse={{ arg: 't1', path: 'A › B › C', anchorId: 'more' }} items={[{ kind: 'link', label: 'A', href: '#a' }, { kind: 'current', label: 'C' }]} />);
    const more = screen.getByRole('button', { name: 'Full path: A › B › C' });
    expect([more.id, more.getAttribute('data-act'), more.getAttribute('data-arg'), more.getAttribute('aria-haspopup')]).toEqual(['more', 'crumbMenu', 't1', 'menu']);
    expect(screen.queryByText('A')).toBeNull();
  });

  it.each([
    ['scope, sub and toolbar', { scope: <i>scope</i>, sub: 'sub', toolbar: <b>tools</b> }, ['I', 'DIV', 'SPAN', 'B']],
    ['toolbar alone has no separator', { scope: false as const, toolbar: <b>tools</b> }, ['B']],
    ['nothing below the title', { scope: false as const }, null],
  ])('lays out the header: %s', (_label, props, children) => {
    const { container } = renderKit(<PageHeader title="Inbox" {...props} />);
    expect(screen.getByRole('heading', { level: 1, name: 'Inbox' }).className).toBe('page-header__title t-title');
    const bar = container.querySelector('.view-toolbar');
    expect(bar ? [...bar.children].map((c) => c.tagName) : null).toEqual(children);
  });
});

describe('marks', () => {
  it('labels the brand mark only when asked', () => {
    renderKit(<><BrandMark label="Nivora" /><BrandMark cls="x" /><ExtArt icon="spinner" tone="danger" lg /></>);
    expect(screen.getByRole('img', { name: 'Nivora' }).getAttribute('viewBox')).toBe('0 0 100 100');
    expect(document.querySelector('svg.x')?.getAttribute('aria-hidden')).toBe('true');
    expect(document.querySelector('.ext-art')?.className).toBe('ext-art ext-art--danger ext-art--lg');
  });

  it.each([['en', 'ar', 'العربية'], ['ar', 'en', 'English']] as const)('switches from %s to %s', (lang, other, label) => {
    renderKit(<LanguageSwitch />, lang);
    const button = screen.getByRole('button', { name: label });
    expect([button.getAttribute('data-act'), button.getAttribute('data-arg'), button.getAttribute('lang')]).toEqual(['setLang', other, other]);
  });
});
