// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { TopBoundary, ViewBoundary } from './boundaries';

const made: { disposeAll(): void }[] = [];
afterEach(() => {
  cleanup();
  for (const m of made.splice(0)) m.disposeAll();
});

function app() {
  const a = bareApp();
  made.push(a);
  return a;
}

let broken = true;
function Flaky() {
  if (broken) throw new Error('render failed');
  return <p>view body</p>;
}

it('shows a section error in a view, and retry renders it again', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  broken = true;
  const a = app();
  const tree = (key: string) => <AppRoot container={a}><ViewBoundary viewKey={key}><Flaky /></ViewBoundary></AppRoot>;
  const { rerender } = render(tree('board:'));
  expect(screen.getByText('This part couldn’t be shown')).toBeTruthy();
  broken = false;
  fireEvent.click(screen.getByRole('button', { name: /Try again/ }));
  expect(screen.getByText('view body')).toBeTruthy();
  broken = true;
  rerender(tree('calendar:'));
  expect(screen.getByText('This part couldn’t be shown')).toBeTruthy();
  broken = false;
  rerender(tree('upcoming:'));
  expect(screen.getByText('view body')).toBeTruthy();
});

it('shows the crash card for a window failure, with safe mode first in a crash loop', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  broken = true;
  const a = app();
  a.crashLoop.recordCrash();
  a.crashLoop.recordReload();
  render(<AppRoot container={a}><TopBoundary diagnostics={false}><Flaky /></TopBoundary></AppRoot>);
  expect(screen.getByText(/crashed again right after reloading/)).toBeTruthy();
  const primary = document.querySelector('.crash-card .btn--primary');
  expect(primary?.textContent).toContain('Restart in safe mode');
  expect(document.activeElement).toBe(primary);
});
