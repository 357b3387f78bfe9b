// The command palette: one search box over tasks, places and commands, with
// scopes, recent entries and the theme and accent pages.
import { useAiPlanEntry } from '../ai/PlanWithAiButton';
import { useEffect, useMemo, useRef, useSyncExternalStore, type KeyboardEvent } from 'react';
import { z } from 'zod';
import { themes as themeCatalogue } from '../../../assets/theme/catalogue';
import type { AppContainer } from '../../app/app';
import { useApp, useI18n } from '../../app/AppRoot';
import { pageTipOf } from '../../app/tour/tour-model';
import { readRecentSearches, recentSearchesKey } from '../../core/search';
import { useFocusTrap } from '../../ui/overlay/focus-trap';
import { useOverlayLayer } from '../../ui/overlay/use-dismiss';
import { usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { paletteCommands, recordRecentCommand, type PaletteContext, type Translate } from './palette-commands';
import { runPaletteRow } from './palette-actions';
import { closePalette, paletteOf, patchPalette, withScope, type PaletteOverlay } from './palette-overlay';
import { commandGroups, commandRow, enabledRows, searchGroups, type PaletteGroupRows, type PaletteRow } from './palette-rows';
import { PALETTE_SCOPES, paletteSearch, type PaletteScope } from './palette-search';
import { PaletteList } from './PaletteList';
import { sourceNameInSentence } from '../models/source-name';

const anyList = z.array(z.unknown());
const SCOPE_LABEL: Readonly<Record<PaletteScope, string>> = {
  all: 'pal.scope.all', tasks: 'pal.scope.tasks', lists: 'pal.scope.lists', commands: 'pal.scope.commands',
};

export function PaletteHost() {
  const app = useApp();
  const p = paletteOf(useUiState(app).overlay);
  return p ? <CommandPalette app={app} p={p} /> : null;
}

function useGroups(app: AppContainer, p: PaletteOverlay, translate: Translate): PaletteGroupRows[] {
  const model = useSyncExternalStore(app.readModel.subscribe, app.readModel.get);
  const prefs = usePrefs(app);
  const ai = useAiPlanEntry(app);
  const commandMode = p.query.startsWith('>') || p.scope === 'commands' || p.sub !== null;
  const text = p.query.replace(/^>/, '');
  const q = text.trim().toLowerCase();
  const cmds = useMemo(() => paletteCommands({ model }), [model]);
  const theme = themeCatalogue.find((t) => t.id === prefs.theme) ?? themeCatalogue[0];
  if (p.sub === 'themes' || p.sub === 'accents') {
    const lang = prefs.language === 'ar' ? 1 : 0;
    const rows: PaletteRow[] = p.sub === 'themes'
      ? themeCatalogue.map((t) => ({ key: `theme:${t.id}`, lead: { icon: 'tool.appearance' }, primary: t.name[lang], range: null, act: 'setTheme', arg: t.id, selected: t.id === theme?.id }))
      : (theme?.accents ?? []).map((a, i) => ({ key: `accent:${a}`, lead: { dot: a }, primary: translate(`set.accent.${a}`), range: null, act: 'setAccent', arg: a,
        selected: ((prefs.accentByTheme as Record<string, string> | undefined)?.[theme?.id ?? ''] ?? (i === 0 ? a : '')) === a }));
    return [{ key: 'themes', label: null, rows: rows.filter((r) => q === '' || r.primary.toLowerCase().includes(q)) }];
  }
  const ctx: PaletteContext = {
    pageTipsAvailable: pageTipOf(app.ui.get()) !== null, desktop: true, stickyFamily: app.platform.capabilities.windows && app.options.safeMode !== true, source: app.source.kind, sync: app.ui.get().sync,
    language: String(prefs.language), history: app.router.canBack, accent: (theme?.accents.length ?? 0) > 0,
    scope: app.ui.get().scope, list: typeof app.ui.get().route.list === 'string' ? String(app.ui.get().route.list) : null,
    signedIn: app.source.kind !== 'device', smartLists: [], ai: { available: ai !== null, reason: ai?.reason ?? null },
  };
  const commandRows = cmds.results(text, ctx, translate).map((c) => commandRow(c, cmds.label(c, translate), q));
  if (commandMode) return commandGroups(commandRows, text === '' ? cmds.readRecent(app.platform.storage) : [], text, translate);
  const recent = readRecentSearches(app.platform.storage.read(recentSearchesKey(app.source.id), anyList, []));
  const found = paletteSearch({ model }).results(p.query, p.scope, recent);
  const matching = commandRows.filter((r) => q === '' || r.primary.toLowerCase().includes(q));
  return searchGroups(found, matching, translate);
}

function CommandPalette({ app, p }: { readonly app: AppContainer; readonly p: PaletteOverlay }) {
  const i18n = useI18n();
  const { tt, dir } = i18n;
  const ref = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const groups = useGroups(app, p, tt);
  const enabled = enabledRows(groups);
  const active = Math.min(p.active, Math.max(0, enabled.length - 1));
  const activeRow = enabled[active];
  const back = () => patchPalette(app, { sub: null, query: '>', scope: 'commands', active: 0 });
  useOverlayLayer({ kind: 'palette', open: true, onClose: () => (p.sub ? back() : closePalette(app)) });
  useFocusTrap({ active: true, ref });
  // The remembered query comes back selected, so the first key typed replaces it.
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  const activate = (row: PaletteRow | undefined, newWindow = false) => {
    if (!row || row.disabled) return;
    if (row.key.startsWith('cmd:') && !recordRecentCommand(app.platform.storage, row.key.slice(4)).ok) {
      app.feedback.error({ key: 'admin.err.generic' });
    }
    runPaletteRow(app, row, newWindow);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.nativeEvent.isComposing) return;
    const move = (to: number) => (e.preventDefault(), patchPalette(app, { active: enabled.length === 0 ? 0 : (to + enabled.length) % enabled.length }));
    const digit = /^Digit([1-4])$/.exec(e.code);
    if (e.altKey && !e.ctrlKey && !e.metaKey && digit) {
      e.preventDefault();
      return patchPalette(app, withScope(p, PALETTE_SCOPES[Number(digit[1]) - 1] ?? 'all'));
    }
    const mod = e.ctrlKey || e.metaKey;
    if (mod && e.key === 'Enter') return (e.preventDefault(), activate(activeRow, true));
    if (mod && (e.key === 'ArrowLeft' || e.key === 'ArrowRight')) {
      const forward = (e.key === 'ArrowRight') === (dir === 'ltr');
      const current = p.query.startsWith('>') ? 3 : PALETTE_SCOPES.indexOf(p.scope);
      e.preventDefault();
      return patchPalette(app, withScope(p, PALETTE_SCOPES[(current + (forward ? 1 : 3)) % 4] ?? 'all'));
    }
    if (e.key === 'ArrowDown') return move(active + 1);
    if (e.key === 'ArrowUp') return move(active - 1);
    if (!mod && !e.altKey && e.key === 'Home' && e.target === input.current) return move(0);
    if (!mod && !e.altKey && e.key === 'End' && e.target === input.current) return move(enabled.length - 1);
    if (e.key === 'Enter') return (e.preventDefault(), activate(activeRow));
    if (e.key === 'Backspace' && p.sub && p.query === '>') return (e.preventDefault(), back());
    if (e.key === 'Backspace' && p.query === '>') return (e.preventDefault(), patchPalette(app, { query: '', scope: 'all', active: 0 }));
    return undefined;
  };

  const onQuery = (query: string) => {
    const toCommands = query.startsWith('>') && p.scope !== 'commands' && p.sub === null;
    patchPalette(app, { query, active: 0, ...(toCommands ? { scope: 'commands' as const } : {}) });
  };
  const label = p.sub === 'themes' ? tt('cmd.switchTheme') : p.sub === 'accents' ? tt('pal.cmd.changeAccent') : tt('top.search');
  return (
    <>
      <div className="scrim" aria-hidden="true" onClick={() => closePalette(app)} />
      <div className="layer layer--top">
      <div ref={ref} className="palette overlay" role="dialog" aria-modal="true" aria-label={label} onKeyDown={onKeyDown}>
        <div className="palette__head">
          <input ref={input} className="palette__input" role="combobox" aria-expanded="true" aria-controls="pal-list"
            aria-activedescendant={activeRow ? `pal-opt-${active}` : undefined} aria-autocomplete="list"
            placeholder={p.sub === 'themes' ? tt('cmd.switchTheme') : tt(p.hint ?? 'pal.placeholder')}
            value={p.query} onChange={(e) => onQuery(e.target.value)} spellCheck={false} />
          <kbd className="kbd">Esc</kbd>
        </div>
        {p.sub ? null : (
          <div className="palette__scopes" role="radiogroup" aria-label={tt('pal.scopeLabel')}>
            {PALETTE_SCOPES.map((s) => {
              const on = (p.query.startsWith('>') ? 'commands' : p.scope) === s;
              return (
                <button key={s} type="button" role="radio" aria-checked={on} tabIndex={on ? 0 : -1}
                  className={on ? 'palette__scope is-checked' : 'palette__scope'} onClick={() => patchPalette(app, withScope(p, s))}>
                  {tt(SCOPE_LABEL[s])}
                </button>
              );
            })}
          </div>
        )}
        <PaletteList groups={groups} active={active} enabled={enabled} query={p.query} commandMode={p.query.startsWith('>') || p.scope === 'commands'}
          onHover={(i) => patchPalette(app, { active: i })} onActivate={(row) => activate(row)} />
        <footer className="palette__foot">
          <span><kbd className="kbd">↑</kbd><kbd className="kbd">↓</kbd> {tt('pal.navigate')}</span>
          {activeRow ? <span><kbd className="kbd">Enter</kbd> {tt(p.sub ? 'pal.toApply' : 'pal.open')}</span> : null}
          {p.sub ? <span><kbd className="kbd">Backspace</kbd> {tt('pal.themeBack')}</span>
            : p.query.startsWith('>') ? <span><kbd className="kbd">Backspace</kbd> {tt('pal.backspaceHint')}</span>
              : <span><kbd className="kbd">&gt;</kbd> {tt('pal.commandsHint')}</span>}
          <span className="palette__source">{tt('pal.scopeNoteSrc', { source: sourceNameInSentence(i18n, app.source) })}</span>
        </footer>
      </div>
      </div>
    </>
  );
}
