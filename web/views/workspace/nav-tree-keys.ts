// The sidebar tree's keys on a focused row, as actions.
export type NavTreeKey =
  | { readonly kind: 'focus'; readonly to: 'prev' | 'next' | 'first' | 'last' }
  | { readonly kind: 'move'; readonly direction: 'up' | 'down' }
  | { readonly kind: 'rename' }
  | { readonly kind: 'delete' }
  | { readonly kind: 'menu' }
  | { readonly kind: 'activate' };

type KeyLike = { readonly key: string; readonly altKey: boolean; readonly ctrlKey: boolean; readonly metaKey: boolean; readonly shiftKey: boolean };

export function navTreeKey(e: KeyLike): NavTreeKey | null {
  if (e.ctrlKey || e.metaKey) return null;
  if (e.altKey) {
    if (e.shiftKey) return null;
    return e.key === 'ArrowUp' ? { kind: 'move', direction: 'up' } : e.key === 'ArrowDown' ? { kind: 'move', direction: 'down' } : null;
  }
  if (e.key === 'ContextMenu' || (e.shiftKey && e.key === 'F10')) return { kind: 'menu' };
  if (e.shiftKey) return null;
  switch (e.key) {
    case 'ArrowUp': return { kind: 'focus', to: 'prev' };
    case 'ArrowDown': return { kind: 'focus', to: 'next' };
    case 'Home': return { kind: 'focus', to: 'first' };
    case 'End': return { kind: 'focus', to: 'last' };
    case 'F2': return { kind: 'rename' };
    case 'Delete': return { kind: 'delete' };
    case 'Enter': return { kind: 'activate' };
    default: return null;
  }
}

/** The row that takes the focus, by index among the section's rows. */
export function focusTarget(at: number, count: number, to: 'prev' | 'next' | 'first' | 'last'): number {
  if (count === 0) return -1;
  if (to === 'first') return 0;
  if (to === 'last') return count - 1;
  return Math.min(count - 1, Math.max(0, at + (to === 'next' ? 1 : -1)));
}
