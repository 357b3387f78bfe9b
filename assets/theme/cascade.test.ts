// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { themes } from './catalogue';
import { accentTokens, paletteTokens } from './palette';

// The committed stylesheet itself, resolved by jsdom's cascade.
const css = readFileSync(fileURLToPath(import.meta.resolve('./tokens.css')), 'utf8');
const root = () => document.documentElement;

function look(attrs: Record<string, string>, tokens: readonly string[] = paletteTokens): Record<string, string> {
  for (const name of [...root().getAttributeNames()]) root().removeAttribute(name);
  for (const [k, v] of Object.entries(attrs)) root().setAttribute(k, v);
  const style = getComputedStyle(root());
  return Object.fromEntries(tokens.map((t) => [t, style.getPropertyValue(t).trim()]));
}

const changed = (a: Record<string, string>, b: Record<string, string>) => Object.keys(a).filter((k) => a[k] !== b[k]);

describe('token cascade', () => {
  beforeAll(() => {
    const style = document.createElement('style');
    style.textContent = css;
    document.head.append(style);
  });
  beforeEach(() => look({}));

  it('paints night the same whatever mode the root names, accents included', () => {
    expect(look({ 'data-theme': 'night', 'data-mode': 'light', 'data-accent': 'orchid' })).toEqual(
      look({ 'data-theme': 'night', 'data-mode': 'dark', 'data-accent': 'orchid' }),
    );
  });

  it('changes only accent tokens when an accent is chosen', () => {
    const plain = look({ 'data-theme': 'simple', 'data-mode': 'light' });
    const teal = look({ 'data-theme': 'simple', 'data-mode': 'light', 'data-accent': 'teal' });
    const moved = changed(plain, teal);
    expect(moved.filter((t) => !(accentTokens as readonly string[]).includes(t))).toEqual([]);
    expect(moved).toEqual(expect.arrayContaining(['--accent', '--focus-ring', '--chart-1', '--state-selected-bg']));
    expect(look({ 'data-theme': 'simple', 'data-mode': 'light', 'data-accent': 'indigo' })).toEqual(plain);
  });

  it.each([
    ['an accent of another theme', 'simple', 'azure'],
    ['any accent on a fixed-accent theme', 'clay', 'teal'],
  ])('ignores %s', (_label, theme, accent) => {
    const plain = look({ 'data-theme': theme, 'data-mode': 'dark' });
    expect(look({ 'data-theme': theme, 'data-mode': 'dark', 'data-accent': accent })).toEqual(plain);
  });

  it('turns glass opaque without its backdrop blur when transparency is reduced', () => {
    const tokens = ['--surface-1', '--surface-raised', '--material-backdrop', '--material-app-bg'];
    const glass = look({ 'data-theme': 'glass', 'data-mode': 'dark' }, tokens);
    const solid = look({ 'data-theme': 'glass', 'data-mode': 'dark', 'data-transparency': 'reduce' }, tokens);
    expect(solid).toMatchObject({ '--surface-1': '#1c1c26', '--surface-raised': '#23232e', '--material-backdrop': 'none' });
    expect(solid['--material-app-bg']).toBe(glass['--material-app-bg']);
  });

  it.each(themes.map((t) => [t.id] as const))('shrinks rows and controls in %s at compact density', (theme) => {
    const tokens = ['--size-row-task', '--size-control-md', '--size-row-nav', '--size-row-list'];
    expect(look({ 'data-theme': theme, 'data-density': 'compact' }, tokens)).toEqual({
      '--size-row-task': '40px',
      '--size-control-md': '28px',
      '--size-row-nav': '28px',
      '--size-row-list': '32px',
    });
  });

  it('gives Arabic taller lines at the same sizes', () => {
    expect(look({ 'data-theme': 'simple', lang: 'ar' }, ['--fs-body', '--lh-body', '--lh-display'])).toEqual({
      '--fs-body': '14px',
      '--lh-body': '22px',
      '--lh-display': '44px',
    });
  });

  it('lets the reduce-motion attribute outrank every theme timing', () => {
    const tokens = ['--dur-fast', '--dur-base', '--dur-slow', '--motion-distance'];
    expect(look({ 'data-theme': 'brutal', 'data-reduce-motion': 'reduce' }, tokens)).toEqual({
      '--dur-fast': '1ms',
      '--dur-base': '1ms',
      '--dur-slow': '1ms',
      '--motion-distance': '0px',
    });
  });
});
