// Menus written as menu-window entries and drawn back.
import { describe, expect, it } from 'vitest';
import { PriorityBadge } from '../kit/badges';
import { surfaceLabelText, toMenuItems, toSurfaceEntries } from './surface-entries';

describe('label text', () => {
  it.each([
    ['text', 'Open', { text: 'Open' }],
    ['a list skipping empty members', ['Open ', null, false, 'now'], { text: 'Open now' }],
    ['a do badge and text', [<PriorityBadge key="b" q="do" />, 'Ship'], { text: 'Ship', priority: 'do' }],
    ['two badges', [<PriorityBadge key="a" q="do" />, <PriorityBadge key="b" q="drop" />], null],
    ['a caption span', <span className="t-caption">2 of 3</span>, { text: '2 of 3' }],
    ['a right-to-left bdi', <bdi dir="rtl">قائمة</bdi>, { text: '\u2067قائمة\u2069' }],
    ['a number', 3, null],
    ['a div', <div>x</div>, null],
  ])('%s', (_name, content, expected) => {
    expect(surfaceLabelText(content)).toEqual(expected);
  });
});

describe('entries and back', () => {
  const items = [
    { label: 'task.duplicate', act: 'duplicate', arg: 't', hint: 'Mod+D' },
    '-',
    { header: 'Lists' },
    { label: 'Home', user: true, dot: 'teal', active: true, hint: <span className="t-caption">3</span> },
  ];

  it('translates labels, keeps known members and marks text hints', () => {
    const entries = toSurfaceEntries(items, (k) => (k === 'task.duplicate' ? 'Duplicate' : k));
    expect(entries).toEqual([
      { kind: 'item', label: 'Duplicate', hint: 'Mod+D', act: 'duplicate', arg: 't' },
      { kind: 'separator' },
      { kind: 'header', label: 'Lists' },
      { kind: 'item', label: 'Home', hint: '3', hintText: true, dot: 'teal' },
    ]);
    const back = toMenuItems(entries ?? []);
    expect(back).toHaveLength(4);
    expect(back[1]).toBe('-');
  });

  it('cannot write a label that is a number', () => {
    expect(toSurfaceEntries([{ label: 3 }])).toBeNull();
    expect(toSurfaceEntries([7])).toBeNull();
  });
});
