// The root provider of every window tree: the app object and the current
// language object for components, and unhandled rejections logged while mounted.
import { Fragment, createContext, createElement, useContext, useEffect, useMemo, useSyncExternalStore, type ReactNode } from 'react';
import type { I18n } from '../i18n/i18n';
import type { MessagePart, Params } from '../i18n/types';
import type { AppContainer } from './app';

const AppContext = createContext<AppContainer | null>(null);
const I18nContext = createContext<I18n | null>(null);

export function useApp(): AppContainer {
  const app = useContext(AppContext);
  if (!app) throw new Error('useApp: no AppProvider above this component');
  return app;
}

/** The app object where one is above; null in bare trees (kit tests, the menu window). */
export function useOptionalApp(): AppContainer | null {
  return useContext(AppContext);
}

type NodePart = { readonly node: ReactNode };
const isNodePart = (v: unknown): v is NodePart => typeof v === 'object' && v !== null && 'node' in v;

function renderPart(part: MessagePart | NodePart, key: number): ReactNode {
  if (typeof part === 'string') return part;
  if (isNodePart(part)) return createElement(Fragment, { key }, part.node);
  if ('u' in part) return createElement('bdi', { key, className: 'u', dir: 'auto' }, part.u);
  if ('ltr' in part) {
    return part.as === 'bdi'
      ? createElement('bdi', { key, className: 'ltr', dir: 'ltr' }, part.ltr)
      : createElement('span', { key, className: 'ltr' }, part.ltr);
  }
  if ('tag' in part && typeof part.tag === 'string') {
    const { class: className, dir, lang } = part.attrs;
    return createElement(part.tag, { key, className, dir, lang }, renderParts(part.children));
  }
  return null;
}

export function renderParts(parts: readonly (MessagePart | NodePart)[]): ReactNode[] {
  return parts.map((part, i) => renderPart(part, i));
}

export type RenderingI18n = Omit<I18n, 't'> & {
  readonly t: (key: string, params?: Params | Readonly<Record<string, unknown>>) => ReactNode[];
  readonly tMsg: I18n['t'];
};

// Elements given as parameters travel through the runtime as node parts.
function wrapParams(params: Readonly<Record<string, unknown>> | undefined): Params | undefined {
  if (!params) return undefined;
  return Object.fromEntries(
    Object.entries(params).map(([k, v]) => [k, typeof v === 'object' && v !== null && '$$typeof' in v ? ({ node: v } as never) : v]),
  ) as Params;
}

export function I18nProvider({ i18n, children }: { i18n: I18n; children?: ReactNode }) {
  return createElement(I18nContext.Provider, { value: i18n }, children);
}

export function useI18n(): RenderingI18n {
  const i18n = useContext(I18nContext);
  if (!i18n) throw new Error('useI18n: no I18nProvider above this component');
  return useMemo(
    () => ({ ...i18n, tMsg: i18n.t, t: (key: string, params?: Readonly<Record<string, unknown>>) => renderParts(i18n.t(key, wrapParams(params))) }),
    [i18n],
  );
}

export function AppRoot({ container, children }: { container: AppContainer; children?: ReactNode }) {
  const i18n = useSyncExternalStore(container.settings.i18n.subscribe, container.settings.i18n.get);
  useEffect(() => (globalThis.window ? container.diagnostics.watchUnhandled(globalThis.window) : undefined), [container]);
  return createElement(AppContext.Provider, { value: container }, createElement(I18nProvider, { i18n }, children));
}
