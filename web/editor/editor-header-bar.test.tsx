// @vitest-environment jsdom
// The editor's header row and the save message that can take its arrows.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import { bareApp } from '../app/testing/bare-app';
import type { EditorTask } from './editor-task';
import { EditorHeaderBar } from './EditorHeaderBar';

const apps: ReturnType<typeof bareApp>[] = [];
afterEach(() => {
  cleanup();
  apps.splice(0).forEach((a) => a.disposeAll());
});

describe('EditorHeaderBar', () => {
  // A failed or offline save takes the header's arrows; the menu then offers them.
  it.each([
    ['saved', false],
    ['failed', true],
    ['offline', true],
  ] as const)('asks for the menu after a %s save with prev and next moved to it: %s', (indicator, saveShown) => {
    const onMenu = vi.fn();
    const task = { id: 't1', title: 'Write report', crumbs: [], parent: null, readonly: false } as unknown as EditorTask;
    const noop = () => {};
    const app = bareApp();
    apps.push(app);
    render(<AppRoot container={app}><EditorHeaderBar host="panel" task={task} indicator={indicator} offerOpenWindow={false} onRetry={noop} onPrev={noop} onNext={noop}
      onOpenWindow={noop} onMenu={onMenu} onClose={noop} onBack={noop} onCrumb={noop} onCrumbMenu={noop} /></AppRoot>);
    expect(screen.queryByRole('button', { name: /Previous task/ }) === null).toBe(saveShown);
    fireEvent.click(screen.getByRole('button', { name: /Actions for/ }));
    expect(onMenu.mock.calls[0]?.[1]).toBe(saveShown);
  });
});
