// Shortcut texts ("Mod+Shift+K", "G then U") as key caps and ARIA key names.

const MAC_CAPS: Readonly<Record<string, string>> = { Mod: '⌘', Alt: '⌥', Shift: '⇧', Ctrl: '⌃' };
const ARIA_NAMES: Readonly<Record<string, string>> = {
  Ctrl: 'Control',
  Cmd: 'Meta',
  Esc: 'Escape',
  Del: 'Delete',
  '↑': 'ArrowUp',
  '↓': 'ArrowDown',
  '←': 'ArrowLeft',
  '→': 'ArrowRight',
};

const steps = (combo: string) => combo.split(' then ');
const keysOf = (step: string) => step.split('+').filter((key) => key !== '');

/** One list of caps per step of the combination. */
export function keycaps(combo: string, platform: string): string[][] {
  const mac = platform === 'mac';
  return steps(combo.trim())
    .map((step) => keysOf(step.trim()).map((key) => (mac ? (MAC_CAPS[key] ?? key) : key === 'Mod' ? 'Ctrl' : key)))
    .filter((caps) => caps.length > 0);
}

/** The value of aria-keyshortcuts; none for sequences, which ARIA cannot state. */
export function ariaKeys(combo: string, platform: string): string | undefined {
  const text = combo.trim();
  if (text === '' || text.includes(' then ') || text.startsWith('<')) return undefined;
  return keysOf(text)
    .map((key) => (key === 'Mod' ? (platform === 'mac' ? 'Meta' : 'Control') : (ARIA_NAMES[key] ?? key)))
    .join('+');
}
