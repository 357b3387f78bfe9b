// The palette's commands: which are available, how they rank against a query,
// the rows named after lists and projects, and the recent commands.
import { z } from 'zod';
import { K } from '../../core/k';
import type { Params } from '../../i18n/types';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { DeviceStorage, WriteResult } from '../../store/device-storage';
import { fixedCommands, GROUP_ORDER, type PaletteCommand } from './palette-table';

export type Translate = (key: string, params?: Params) => string;

export type PaletteContext = {
  readonly pageTipsAvailable: boolean;
  readonly desktop: boolean;
  readonly stickyFamily: boolean;
  readonly source: string;
  readonly sync: string;
  readonly language: string;
  readonly history: boolean;
  readonly accent: boolean;
  readonly scope: string | null;
  readonly list: string | null;
  readonly signedIn: boolean;
  readonly smartLists: readonly { readonly id: string; readonly name: string }[];
  readonly ai: { readonly available: boolean; readonly reason?: string | null };
  readonly includeQueryOnly?: boolean;
};

export const RECENT_COMMANDS_KEY = 'nivora.palette.recentCommands';
const recentSchema = z.array(z.unknown());

/** 0 at the start of a word, 1 inside one, 2 when absent. */
export function matchScore(text: string, q: string): 0 | 1 | 2 {
  const lower = text.toLowerCase();
  let at = lower.indexOf(q);
  if (at < 0) return 2;
  while (at >= 0) {
    if (at === 0 || /\s/.test(lower[at - 1] ?? '')) return 0;
    at = lower.indexOf(q, at + 1);
  }
  return 1;
}

function available(c: PaletteCommand, ctx: PaletteContext, hasPin: boolean): boolean {
  if (c.desktop && !ctx.desktop) return false;
  switch (c.act) {
    case 'showNextTask': return ctx.stickyFamily;
    case 'pageTips': return ctx.pageTipsAvailable;
    case 'syncNow': return ctx.source !== 'device';
    case 'back': return ctx.history;
    case 'palAccents': return ctx.accent;
    case 'setLanguage': return c.arg !== ctx.language;
    case 'showAllProjects': return ctx.scope !== null;
    case 'lockNow': return hasPin;
    case 'signOut': return ctx.signedIn;
    case 'planWithAi': return ctx.ai.available;
    default: return true;
  }
}

const named = (id: string, label: string, icon: string, act: string, group: PaletteCommand['group'], name: string, arg: string): PaletteCommand =>
  ({ id, label, icon, act, arg, group, name, keywords: [], default: false, desktop: false });

function modelRows(model: WorkspaceModel, ctx: PaletteContext): PaletteCommand[] {
  const rows: PaletteCommand[] = [];
  for (const { list, hidden, unlisted } of model.lists) {
    if (!hidden && !unlisted) rows.push(named(`list:${list.id}`, 'pal.cmd.list', 'obj.list', 'openList', 'pal.lists', list.title, list.id));
  }
  for (const { project, hidden } of model.projects) {
    if (!hidden) rows.push(named(`project:${project.id}`, 'pal.cmd.project', 'obj.project', 'setScope', 'pal.lists', project.name, project.id));
  }
  if (ctx.desktop && ctx.stickyFamily) {
    for (const row of model.tasks) {
      if (row.access === 'viewer') continue;
      rows.push(named(`sticky-task:${row.task.id}`, 'win.sticky.paletteTask', 'obj.sticky', 'openStickyTask', 'pal.group.windows', row.task.title, row.task.id));
    }
    for (const s of ctx.smartLists) rows.push(named(`sticky-smart:${s.id}`, 'pal.cmd.openSticky', 'obj.sticky', 'openStickySmart', 'pal.group.windows', s.name, s.id));
  }
  for (const s of ctx.smartLists) rows.push(named(`smart:${s.id}`, 'pal.cmd.smartList', 'obj.smartList', 'openSmartList', 'pal.lists', s.name, s.id));
  const current = model.lists.find((l) => l.list.id === ctx.list && !l.hidden && !l.unlisted);
  if (current) {
    if (ctx.desktop) rows.push(named(`sticky:${current.list.id}`, 'pal.cmd.openSticky', 'obj.sticky', 'openSticky', 'pal.lists', current.list.title, current.list.id));
    for (const { project, hidden } of model.projects) {
      if (hidden || current.projectIds.includes(project.id)) continue;
      rows.push(named(`assign:${project.id}`, 'pal.cmd.addToProject', 'obj.project', 'addToProject', 'pal.lists', project.name, project.id));
    }
  }
  return rows;
}

export function paletteCommands({ model }: { readonly model: WorkspaceModel }) {
  const fixed = fixedCommands();

  const label = (c: PaletteCommand, translate: Translate): string => {
    if (c.name === undefined) return translate(c.label);
    if (c.label === 'cmd.goTo') return translate(c.label, { view: translate(c.name) });
    return translate(c.label, { name: c.name, list: c.name, project: c.name });
  };

  const results = (query: string, ctx: PaletteContext, translate: Translate): PaletteCommand[] => {
    const q = query.replace(/^>/, '').trim().toLowerCase();
    const score = (texts: readonly string[]) =>
      q === '' ? 0 : Math.min(...texts.map((t) => matchScore(t, q)));
    const withReason = (c: PaletteCommand): PaletteCommand =>
      c.act === 'syncNow' && ctx.sync === 'offline' ? { ...c, reason: 'pal.offline' }
        : c.act === 'planWithAi' && ctx.ai.reason ? { ...c, reason: ctx.ai.reason } : c;
    const base = fixed
      .filter((c) => available(c, ctx, model.hasPin) && (q !== '' || c.default || ctx.includeQueryOnly === true))
      .map((c) => ({ c: withReason(c), s: score([label(c, translate), ...c.keywords]) }))
      .filter((r) => r.s < 2);
    if (q === '' && ctx.includeQueryOnly !== true) return base.map((r) => r.c);
    const extra = modelRows(model, ctx)
      .map((c) => ({ c, s: score([label(c, translate), c.name ?? '']) }))
      .filter((r) => r.s < 2);
    const rank = (g: PaletteCommand['group']) => GROUP_ORDER.indexOf(g);
    return [...base, ...extra].sort((a, b) => a.s - b.s || rank(a.c.group) - rank(b.c.group)).map((r) => r.c);
  };

  return { label, results, readRecent: readRecentCommands, recordRecent: recordRecentCommand };
}

export function readRecentCommands(storage: Pick<DeviceStorage, 'read'>): string[] {
  const stored = storage.read(RECENT_COMMANDS_KEY, recentSchema, []);
  // A stored value that is not a list of texts is dropped whole.
  if (!stored.every((v): v is string => typeof v === 'string' && v !== '')) return [];
  return [...new Set(stored)].slice(0, K.recentCommands);
}

export const recordRecentCommand = (storage: Pick<DeviceStorage, 'read' | 'write'>, id: string): WriteResult =>
  storage.write(RECENT_COMMANDS_KEY, [id, ...readRecentCommands(storage).filter((r) => r !== id)].slice(0, K.recentCommands));
