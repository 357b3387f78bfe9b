// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { renderKit } from '../../ui/kit/kit-test-support';
import { ContextMenu } from '../../ui/menus/ContextMenu';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { DesktopMoreMenu } from './DesktopMoreMenu';

afterEach(() => cleanup());

describe('MoreMenu and ContextMenu', () => {
  it('hands back the caller\'s own item, then closes with "select"', () => {
    const item = { label: 'common.open', act: 'open', extra: 42 };
    const onSelect = vi.fn();
    const onClose = vi.fn();
    renderKit(<><button id="anchor-x">more</button><MoreMenu anchor="anchor-x" items={['-', item]} onSelect={onSelect} onClose={onClose} /></>);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Open' }), { detail: 1 });
    expect(onSelect).toHaveBeenCalledWith(item, 1, 'pointer');
    expect(onClose).toHaveBeenLastCalledWith('select');
  });

  it('draws exactly its children with the transparent fallback, else wraps them and focuses the first enabled row', () => {
    const menu = (
      <div role="menu">
        <button role="menuitem" aria-disabled="true">off</button>
        <button role="menuitem">on</button>
      </div>
    );
    const { container, unmount } = renderKit(<ContextMenu anchor="a" transparentFallback>{menu}</ContextMenu>);
    expect(container.firstElementChild?.getAttribute('role')).toBe('menu');
    unmount();
    renderKit(<ContextMenu anchor="a">{menu}</ContextMenu>);
    expect(document.activeElement?.textContent).toBe('on');
  });
});

describe('DesktopMoreMenu', () => {
  it('opens the next-task sticky window from its one entry', async () => {
    const app = bareApp();
    const open = vi.spyOn(app.platform.windows, 'open').mockResolvedValue(undefined as never);
    render(<AppRoot container={app}><DesktopMoreMenu /></AppRoot>);
    fireEvent.click(screen.getByRole('button', { name: 'Workspace' }));
    await act(async () => {
      fireEvent.click(screen.getByRole('menuitem', { name: 'Show next task' }));
    });
    expect(open).toHaveBeenCalledWith('stickyNext', {}, { focus: true });
    expect(screen.queryByRole('menu')).toBeNull();
    app.disposeAll();
  });
});
