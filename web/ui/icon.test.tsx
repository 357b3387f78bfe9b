// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { iconNames, icons, mirroredIcons } from '../../assets/icons/icons';
import { Icon, iconMarkup } from './icon';

describe('icon table', () => {
  it('holds every named icon, each a drawing of the allowed elements only', () => {
    expect(iconNames).toHaveLength(162);
    const faults = iconNames.filter((n) => {
      const tags = [...icons[n].matchAll(/<(\w+)/g)].map((m) => m[1]);
      return tags.length === 0 || tags.some((t) => !['path', 'rect', 'circle', 'line', 'polyline'].includes(t ?? ''));
    });
    expect(faults).toEqual([]);
  });

  it('mirrors only names the table holds', () => {
    expect(mirroredIcons.size).toBe(22);
    expect([...mirroredIcons].filter((n) => !iconNames.includes(n))).toEqual([]);
  });

  // The quadrant icons share a square and its cross; only the filled cell moves.
  it.each([
    ['prio.do', '5', '5'],
    ['prio.schedule', '14', '5'],
    ['prio.delegate', '5', '14'],
    ['prio.drop', '14', '14'],
  ] as const)('%s fills its own cell', (name, x, y) => {
    expect(icons[name]).toContain('<rect x="3" y="3" width="18" height="18" rx="2"/><path d="M3 12h18"/><path d="M12 3v18"/>');
    expect(icons[name]).toContain(`<rect x="${x}" y="${y}" width="5" height="5" rx="1" fill="currentColor" stroke="none"/>`);
  });
});

describe('Icon', () => {
  it.each([
    ['a directional icon', 'act.undo', true],
    ['a symmetric icon', 'act.add', false],
  ])('marks %s for mirroring only when it is directional', (_label, name, mirrored) => {
    const { container } = render(
      <div dir="rtl">
        <Icon name={name} size="sm" cls="btn__icon" />
      </div>,
    );
    const svg = container.querySelector('svg');
    expect(svg?.getAttribute('class')).toBe('icon icon--sm btn__icon');
    expect(svg?.getAttribute('aria-hidden')).toBe('true');
    expect(svg?.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg?.hasAttribute('data-mirror')).toBe(mirrored);
    expect(svg?.innerHTML).not.toBe('');
  });

  it('renders a placeholder for an unknown name', () => {
    const { container } = render(<Icon name="nav.nowhere" />);
    expect(container.innerHTML).toBe('<span class="icon" data-missing="nav.nowhere"></span>');
  });

  it('does not treat object members as icon names', () => {
    const { container } = render(<Icon name="toString" />);
    expect(container.querySelector('span')?.getAttribute('data-missing')).toBe('toString');
  });

  it('shares one markup object across renders of a name', () => {
    const first = iconMarkup('act.add');
    render(<>{Array.from({ length: 1000 }, (_, i) => <Icon key={i} name="act.add" />)}</>);
    expect(iconMarkup('act.add')).toBe(first);
  });
});
