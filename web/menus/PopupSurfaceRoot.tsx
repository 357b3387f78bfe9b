// The whole page of the menu window: it reads each request's payload when
// the host says so, draws it, and reports failures as that request's error.
import { Component, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import type { PopupSurfaceApi } from '../app/bridge/popup-surface-client';
import type { Clock } from '../i18n/types';
import { validateSurfaceMenuPayload, type SurfaceMenuPayload } from '../ui/menus/surface-records';
import { SurfaceMenu } from './SurfaceMenu';

export type SurfaceApi = Pick<PopupSurfaceApi, 'read' | 'subscribe' | 'onClosed' | 'ready' | 'error' | 'close'>;

/** A drawing failure below it draws nothing from then on and calls onError. */
export class SurfaceErrorBoundary extends Component<{ readonly onError: () => void; readonly children?: ReactNode }, { failed: boolean }> {
  override state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  override componentDidCatch() {
    this.props.onError();
  }
  override render() {
    return this.state.failed ? null : this.props.children;
  }
}

/** Updates first, then closes; one function removes both. */
export async function subscribeUntilClosed(api: Pick<SurfaceApi, 'subscribe' | 'onClosed'>, onUpdate: (id: string) => void, onClosed: (id: string) => void): Promise<() => void> {
  const stopUpdates = await api.subscribe(onUpdate);
  try {
    const stopCloses = await api.onClosed(onClosed);
    return () => {
      stopUpdates();
      stopCloses();
    };
  } catch (error) {
    stopUpdates();
    throw error;
  }
}

export function PopupSurfaceRoot({ api, clock }: { readonly api: SurfaceApi; readonly clock: Clock }) {
  const [shown, setShown] = useState<SurfaceMenuPayload | null>(null);
  const current = useRef('');
  const lastClosed = useRef('');
  const reads = useRef(0);

  const fail = useCallback((id: string = current.current) => {
    if (id !== current.current) return;
    setShown(null);
    api.error(id).catch(() => undefined);
  }, [api]);

  const load = useCallback((id?: string) => {
    const mine = ++reads.current;
    if (id !== undefined) current.current = id;
    setShown(null);
    api.read().then((value) => {
      if (mine !== reads.current) return;
      const payload = validateSurfaceMenuPayload(value);
      if (payload && payload.requestId === lastClosed.current) return;
      if (!payload || (id !== undefined && payload.requestId !== id)) return fail();
      current.current = payload.requestId;
      setShown(payload);
    }, () => mine === reads.current && fail());
  }, [api, fail]);

  useEffect(() => {
    let standing = false;
    let held: string | null = null;
    let stop: (() => void) | null = null;
    let gone = false;
    subscribeUntilClosed(api, (id) => (standing ? load(id) : (held = id)), (id) => {
      lastClosed.current = id;
      if (id !== current.current) return;
      reads.current += 1;
      current.current = '';
      setShown(null);
    }).then((unsubscribe) => {
      if (gone) return unsubscribe();
      stop = unsubscribe;
      standing = true;
      // A request already active when the page came up is shown too.
      load(held ?? undefined);
    }, () => fail());
    return () => {
      gone = true;
      reads.current += 1;
      stop?.();
    };
  }, [api, load, fail]);

  if (!shown) return null;
  const id = shown.requestId;
  return (
    <SurfaceErrorBoundary key={id} onError={() => fail(id)}>
      <SurfaceMenu payload={shown} api={api} clock={clock} fail={() => fail(id)} />
    </SurfaceErrorBoundary>
  );
}
