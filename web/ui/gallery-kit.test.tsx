// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { KitGallery } from './gallery-kit';

afterEach(cleanup);

// The gallery draws every widget in its states: none may throw, miss a key or an icon.
it.each(['en', 'ar'] as const)('draws every kit widget in %s', (lang) => {
  const { container } = render(<KitGallery lang={lang} />);
  expect(container.textContent).not.toContain('\u27e6');
  expect(container.querySelector('[data-missing]')).toBeNull();
  for (const block of ['btn', 'icon-btn', 'toolbar', 'checkbox', 'switch', 'segmented', 'radio-group', 'filter-chip', 'swatches', 'level-picker',
    'nav-item', 'task-check', 'field', 'number-field', 'code-field', 'search-trigger', 'inline-edit', 'kbd', 'toast', 'banner', 'callout',
    'tooltip', 'info-tip', 'badge', 'count', 'avatar', 'progress', 'ring', 'stat', 'chart-box', 'empty', 'card', 'list-item', 'disclosure', 'skeleton-row',
    'page-header', 'breadcrumb', 'breadcrumb__more', 'group-head', 'meta', 'tag-chip', 'ext-lockup', 'ext-lang', 'ext-art', 'boot-mark', 'comment-composer', 'comment-error']) {
    expect(container.querySelector(`.${block}`), block).not.toBeNull();
  }
  // One render of the whole kit; a busy two-core machine needs more than the default.
}, 30_000);
