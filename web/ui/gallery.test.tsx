// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { expect, it } from 'vitest';
import { iconNames } from '../../assets/icons/icons';
import { TokenGallery } from './gallery';

it('shows every icon of the table and no placeholder', () => {
  const { container } = render(<TokenGallery />);
  expect(container.querySelectorAll('.gal__icons svg.icon')).toHaveLength(iconNames.length);
  expect(container.querySelector('[data-missing]')).toBeNull();
});
