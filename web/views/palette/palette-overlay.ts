// The palette's overlay state in the window's UI store, and its remembered query.
import type { AppContainer } from '../../app/app';
import { PALETTE_SCOPES, type PaletteScope } from './palette-search';

export type PaletteOverlay = {
  readonly type: 'palette';
  readonly query: string;
  readonly scope: PaletteScope;
  readonly active: number;
  readonly sub: 'themes' | 'accents' | null;
  readonly hint: string | null;
};

const remembered = new WeakMap<AppContainer, string>();

export function paletteOf(overlay: unknown): PaletteOverlay | null {
  if (typeof overlay !== 'object' || overlay === null || (overlay as { type?: unknown }).type !== 'palette') return null;
  const o = overlay as Record<string, unknown>;
  const scope = PALETTE_SCOPES.includes(o.scope as PaletteScope) ? (o.scope as PaletteScope) : 'all';
  return {
    type: 'palette',
    query: typeof o.query === 'string' ? o.query : '',
    scope,
    active: typeof o.active === 'number' && o.active >= 0 ? o.active : 0,
    sub: o.sub === 'themes' || o.sub === 'accents' ? o.sub : null,
    hint: typeof o.hint === 'string' ? o.hint : null,
  };
}

export function openPalette(app: AppContainer): void {
  const open = paletteOf(app.ui.get().overlay);
  if (open && open.sub === null) {
    const input = document.querySelector<HTMLInputElement>('.palette__input');
    input?.focus();
    input?.select();
    return;
  }
  app.ui.patch({ overlay: { type: 'palette', query: remembered.get(app) ?? '', scope: 'all', active: 0, sub: null, hint: null } });
}

export function patchPalette(app: AppContainer, patch: Partial<PaletteOverlay>): void {
  const open = paletteOf(app.ui.get().overlay);
  if (open) app.ui.patch({ overlay: { ...open, ...patch } });
}

export function closePalette(app: AppContainer): void {
  const open = paletteOf(app.ui.get().overlay);
  if (open) remembered.set(app, open.query);
  app.ui.patch({ overlay: null });
}

/** A scope change: commands put ">" in the query, leaving them clears a lone ">". */
export function withScope(p: PaletteOverlay, scope: PaletteScope): Partial<PaletteOverlay> {
  if (scope === 'commands') return { scope, query: '>', active: 0 };
  return { scope, query: p.query === '>' ? '' : p.query, active: 0 };
}
