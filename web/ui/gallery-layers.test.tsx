// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { LayerGallery } from './gallery-layers';
import { renderKit } from './kit/kit-test-support';

afterEach(cleanup);

it('shows every layered widget without a missing icon or message', () => {
  const { container } = renderKit(<LayerGallery />);
  expect(container.querySelector('[data-missing]')).toBeNull();
  expect(container.textContent).not.toContain('\u27e6');
  expect(screen.getAllByRole('menu').length).toBeGreaterThanOrEqual(3);
  expect(screen.getAllByRole('grid')).toHaveLength(1);
});

it.each([
  ['Dialog', 'dialog'],
  ['Confirm', 'alertdialog'],
  ['Action sheet', 'dialog'],
  ['Side panel', 'dialog'],
])('opens the %s from its button', (label, role) => {
  renderKit(<LayerGallery />);
  fireEvent.click(screen.getByRole('button', { name: label }));
  expect(document.querySelector('[aria-modal="true"]')?.getAttribute('role')).toBe(role);
});
