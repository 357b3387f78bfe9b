import { describe, expect, it } from 'vitest';
import { rootPrefsOf } from './window-mount';

describe('rootPrefsOf', () => {
  it('passes checked appearance values through', () => {
    const values = {
      theme: 'night', mode: 'dark', accentByTheme: { night: 'orchid' }, density: 'compact',
      reduceMotion: true, reduceTransparency: false, language: 'ar',
    };
    expect(rootPrefsOf(values)).toEqual(values);
  });

  it('falls back on values of the wrong type', () => {
    const values = {
      theme: 3, mode: null, accentByTheme: { night: 7, simple: 'teal' }, density: undefined,
      reduceMotion: 'yes', reduceTransparency: 1, language: 5,
    };
    expect(rootPrefsOf(values)).toEqual({
      theme: '', mode: 'system', accentByTheme: { simple: 'teal' }, density: 'comfortable',
      reduceMotion: false, reduceTransparency: false, language: null,
    });
  });
});
