// The two sides of the menu window: the owner's client (open, close and the
// closes of its request) and the menu window's own page API.
import type { Invoke } from './bridge';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;
type Log = (message: string, detail?: unknown) => void;
type Timers = { readonly set: (fn: () => void, ms: number) => unknown; readonly clear: (handle: unknown) => void };

export const popupCloseReasons = ['select', 'escape', 'outside', 'blur', 'dispose', 'error'] as const;
export type PopupCloseReason = (typeof popupCloseReasons)[number];
export type WellFormedSelection = { readonly index: number; readonly level: 'parent' | 'sub'; readonly submenuId?: string };
export const popupOpenTimeoutMs = 2000;

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === 'object' && v !== null && !Array.isArray(v);
const idOf = (p: unknown): string => (isObj(p) && typeof p.requestId === 'string' ? p.requestId : '');

/** A selection with exactly its keys, or undefined when it is not well formed. */
export function wellFormedSelection(v: unknown): WellFormedSelection | undefined {
  if (!isObj(v) || typeof v.index !== 'number' || !Number.isInteger(v.index) || v.index < 0) return undefined;
  if (v.level !== 'parent' && v.level !== 'sub') return undefined;
  if (v.submenuId !== undefined && v.submenuId !== null && typeof v.submenuId !== 'string') return undefined;
  return typeof v.submenuId === 'string' ? { index: v.index, level: v.level, submenuId: v.submenuId } : { index: v.index, level: v.level };
}

export type PopupSurfaceClient = ReturnType<typeof createPopupSurfaceClient>;

export function createPopupSurfaceClient(d: {
  readonly invoke: Invoke; readonly listen?: Listen; readonly log: Log; readonly timers?: Timers;
  readonly toError?: (error: unknown) => unknown;
}) {
  const timers: Timers = d.timers ?? { set: (fn, ms) => setTimeout(fn, ms), clear: (h) => clearTimeout(h as ReturnType<typeof setTimeout>) };
  const call = (cmd: string, args: Obj) => d.invoke(cmd, args).catch((error: unknown) => {
    throw d.toError ? d.toError(error) : error;
  });
  const errorClose = (requestId: string) => void call('popup_surface_close', { requestId, reason: 'error' }).catch(() => undefined);

  /** Asks for the menu window and waits until it shows; false for every other outcome. */
  function open(req: { readonly requestId: string } & Obj): Promise<boolean> {
    return new Promise((resolve) => {
      let settled = false;
      let sent = false;
      let accepted = false;
      let readySeen = false;
      const subs: (() => void)[] = [];
      let timer: unknown = null;
      const settle = (ok: boolean) => {
        if (settled) return;
        settled = true;
        if (timer !== null) timers.clear(timer);
        for (const unsubscribe of subs.splice(0)) unsubscribe();
        if (!ok && sent) errorClose(req.requestId);
        resolve(ok);
      };
      const mine = (p: unknown) => idOf(p) === req.requestId;
      try {
        if (!d.listen) throw new Error('no events');
        subs.push(d.listen('popup:surface-ready', (p) => {
          if (!mine(p)) return;
          readySeen = true;
          if (accepted) settle(true);
        }));
        subs.push(d.listen('popup:surface-error', (p) => mine(p) && settle(false)));
        subs.push(d.listen('popup:surface-closed', (p) => mine(p) && settle(false)));
      } catch {
        settle(false);
        return;
      }
      timer = timers.set(() => settle(false), popupOpenTimeoutMs);
      sent = true;
      call('popup_surface_open', { req }).then((answer) => {
        // An answer after the outcome: the request may be live on the host, so it is closed.
        if (settled) return errorClose(req.requestId);
        if (answer !== true) return settle(false);
        accepted = true;
        if (readySeen) settle(true);
      }, () => settle(false));
    });
  }

  return {
    open,
    close: async (requestId: string): Promise<void> => void (await call('popup_surface_close', { requestId })),
    onClosed(requestId: string, callback: (reason: PopupCloseReason, selection?: WellFormedSelection) => void): () => void {
      if (!d.listen) return () => {};
      try {
        return d.listen('popup:surface-closed', (p) => {
          if (!isObj(p) || idOf(p) !== requestId) return;
          const reason = popupCloseReasons.find((r) => r === p.reason);
          if (!reason) return;
          const selection = wellFormedSelection(p.selection);
          if (selection) callback(reason, selection);
          else callback(reason);
        });
      } catch (error) {
        d.log('popup surface closed subscription', error);
        return () => {};
      }
    },
  };
}

type AsyncListen = (event: string, listener: (payload: unknown) => void) => Promise<() => void>;

/** The menu window's page API; its command failures pass on unchanged. */
export function createPopupSurfaceApi(invoke: Invoke, listen: AsyncListen) {
  const byId = (event: string, callback: (requestId: string) => void) => listen(event, (p) => {
    const id = idOf(p);
    if (id !== '') callback(id);
  });
  return {
    read: () => invoke('popup_surface_payload', {}),
    subscribe: (callback: (requestId: string) => void) => byId('popup:surface-update', callback),
    onClosed: (callback: (requestId: string) => void) => byId('popup:surface-closed', callback),
    ready: async (requestId: string, size: { width: number; height: number }) =>
      void (await invoke('popup_surface_ready', { requestId, width: size.width, height: size.height })),
    error: async (requestId: string) => void (await invoke('popup_surface_error', { requestId })),
    close: async (requestId: string, reason: PopupCloseReason, selection?: WellFormedSelection) =>
      void (await invoke('popup_surface_close', { requestId, reason, ...(selection ? { selection } : {}) })),
  };
}

export type PopupSurfaceApi = ReturnType<typeof createPopupSurfaceApi>;
