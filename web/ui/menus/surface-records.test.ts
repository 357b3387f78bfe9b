// The menu window's records as the web UI checks them.
import { describe, expect, it } from 'vitest';
import {
  menuPlacement, selectableEntryAt, selectionValid, submenuOpenerAt, validateSurfaceMenuEntry, validateSurfaceMenuPayload,
  validateSurfaceSubmenu,
} from './surface-records';

const item = (label: string, extra: Record<string, unknown> = {}) => ({ kind: 'item', label, ...extra });
const base = { requestId: 'main:task_1:1', locale: 'en', dir: 'ltr', theme: 'simple', mode: 'light', entries: [item('Open')] };
const opener = item('Colour', { sub: true });
const sub = { entries: [item('Red')] };

describe('the payload check', () => {
  it.each([
    ['as built', {}, true],
    ['an unknown key', { extra: 1 }, false],
    ['an undefined member counts as absent', { label: undefined }, true],
    ['theme of 128 units', { theme: 't'.repeat(128) }, true],
    ['theme of 129 units', { theme: 't'.repeat(129) }, false],
    ['64 astral characters (128 units)', { theme: '😀'.repeat(64) }, true],
    ['dir rtl (no request to compare with)', { dir: 'rtl' }, true],
    ['requestId of 100 Arabic letters', { requestId: 'ب'.repeat(100) }, true],
    ['locale fr', { locale: 'fr' }, false],
    ['help body and no entries', { entries: [], body: 'quick-add-help' }, true],
    ['another body', { body: 'help' }, false],
    ['an enabled opener without its submenu', { entries: [opener] }, false],
    ['an enabled opener with it', { entries: [opener], submenu: sub }, true],
    ['initialSubmenu 1.0 passes here', { entries: [{ kind: 'separator' }, opener], submenu: sub, initialSubmenu: 1.0 }, true],
    ['initialSubmenu over a separator', { entries: [{ kind: 'separator' }, opener], submenu: sub, initialSubmenu: 0 }, false],
    ['keycaps with a fourth member', { keycaps: { os: 'linux', singleKeysOff: false, showOnTouch: true, x: 1 } }, false],
    ['a payload over 65536 units', { label: 'x'.repeat(2048), entries: Array.from({ length: 40 }, () => item('a'.repeat(2000))) }, false],
  ])('%s', (_name, edit, valid) => {
    expect(validateSurfaceMenuPayload({ ...base, ...edit }) !== null).toBe(valid);
  });

  it('rebuilds only the known keys, in order', () => {
    const out = validateSurfaceMenuPayload({ keycaps: { showOnTouch: true, os: 'win', singleKeysOff: false }, ...base, accent: 'teal' });
    expect(Object.keys(out ?? {})).toEqual(['requestId', 'locale', 'dir', 'theme', 'mode', 'accent', 'entries', 'keycaps']);
    expect(validateSurfaceMenuEntry(item('A', { hint: 'Mod+D', icon: 'x', danger: true }))).toEqual({ kind: 'item', label: 'A', icon: 'x', danger: true, hint: 'Mod+D' });
  });

  it.each([
    ['a separator with a label', { kind: 'separator', label: '' }, false],
    ['a header with priority do', { kind: 'header', label: 'H', priority: 'do' }, true],
    ['priority soon', item('A', { priority: 'soon' }), false],
    ['danger null', item('A', { danger: null }), false],
    ['a label of 2049 units', item('x'.repeat(2049)), false],
  ])('entry: %s', (_name, entry, valid) => {
    expect(validateSurfaceMenuEntry(entry) !== null).toBe(valid);
  });

  it('refuses an enabled opener inside a submenu', () => {
    expect(validateSurfaceSubmenu({ entries: [opener] })).toBeNull();
    expect(validateSurfaceSubmenu({ entries: [{ ...opener, disabled: true }] })).not.toBeNull();
  });
});

describe('choosing rows', () => {
  const entries = [item('Open'), { kind: 'separator' }, item('Off', { disabled: true }), item('C', { sub: true, submenuId: 'c' })] as const;
  const payload = validateSurfaceMenuPayload({ ...base, entries, submenus: { c: { entries: [item('Red'), { kind: 'separator' }] } } });

  it('finds selectable rows and openers only', () => {
    expect([0, 1, 2, 3, 4, 0.5].map((i) => selectableEntryAt(payload?.entries ?? [], i) !== null)).toEqual([true, false, false, false, false, false]);
    expect(submenuOpenerAt(payload?.entries ?? [], 3)).not.toBeNull();
    expect(submenuOpenerAt(payload?.entries ?? [], 2)).toBeNull();
  });

  it.each([
    [{ index: 0, level: 'parent' }, true],
    [{ index: 0, level: 'parent', submenuId: 'c' }, false],
    [{ index: 0, level: 'sub', submenuId: 'c' }, true],
    [{ index: 1, level: 'sub', submenuId: 'c' }, false],
    [{ index: 2, level: 'sub', submenuId: 'c' }, false],
  ] as const)('selection %j is %s', (s, valid) => {
    expect(payload && selectionValid(payload, s)).toBe(valid);
  });

  it('keeps a menu in the window up to a 16 px margin', () => {
    expect(menuPlacement({ width: 784, height: 584, viewportWidth: 800, viewportHeight: 600 })).toBe('in-window');
    expect(menuPlacement({ width: 785, height: 584, viewportWidth: 800, viewportHeight: 600 })).toBe('surface');
    expect(menuPlacement({ width: 10, height: 585, viewportWidth: 800, viewportHeight: 600 })).toBe('surface');
  });
});
