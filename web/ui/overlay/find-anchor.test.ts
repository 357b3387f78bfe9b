// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { findAnchor } from './find-anchor';

describe('findAnchor', () => {
  const root = document.createElement('div');
  root.innerHTML = `
    <button id="list.menu:1" data-k="id">a</button>
    <button data-arg='say "hi"\\' data-act="open" data-k="act">b</button>
    <button data-arg='say "hi"\\' aria-haspopup="menu" data-k="popup">c</button>
    <button data-arg="t1" data-k="plain">d</button>`;
  document.body.append(root);

  // Keys come from data, so selector syntax inside them must stay literal.
  it.each([
    ['an id with selector characters', 'list.menu:1', 'id'],
    ['a popup trigger before a plain action, with quotes and a backslash', 'say "hi"\\', 'popup'],
    ['nothing for an argument without a trigger role', 't1', null],
    ['nothing for an empty key', '', null],
  ])('finds %s', (_label, key, expected) => {
    expect(findAnchor(document, key)?.dataset.k ?? null).toBe(expected);
  });
});
