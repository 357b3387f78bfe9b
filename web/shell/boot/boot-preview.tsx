// End-to-end runs show the boot screens whose drivers (sync, import runner)
// do not exist yet: each over a still fake, in place of the window's body;
// and they can make a view fail to render by putting a failing member into
// the registry. Only the "e2e" build reaches this module (see the page entry).
import { createRoot, type Root } from 'react-dom/client';
import type { AppContainer } from '../../app/app';
import { AppRoot } from '../../app/AppRoot';
import { emptyFirstSyncView, type FirstSyncView } from '../../app/boot/first-sync';
import { FirstSyncScreen, type FirstSyncGate } from './FirstSyncScreen';
import { ImportBootScreen, type ImportRunView } from './ImportBootScreen';
import { componentRegistry, type Member } from '../registry/component-registry';

export const BOOT_PREVIEW_GLOBAL = '__NIVORA_BOOT_PREVIEW__';

const at = '2026-03-04T05:06:07.000Z';
const gate: FirstSyncGate = {
  sourceName: 'Nivora Online', failures: 2, cause: 'network', lastTryAt: at,
  continueWithoutWaiting: () => {}, syncNow: async () => false,
};
const syncViews: Readonly<Record<string, Partial<FirstSyncView>>> = {
  firstSync: { panel: 'sync', blocks: true, slow: true, canContinue: true, done: 1240, total: 3100, ratio: 0.4 },
  offline: { panel: 'offline', canContinue: true },
  failed: { panel: 'failed', canContinue: true },
};
const importViews: Readonly<Record<string, ImportRunView>> = {
  import: { phase: 'running', file: 'nivora-backup-2026-03-04.json', done: 312, total: 1200, ratio: 0.26, failure: null },
  importFailed: { phase: 'failed', file: 'nivora-backup.json', done: 0, total: 0, ratio: null, failure: { code: 'too_large', at } },
};

function screenOf(kind: string) {
  const sync = syncViews[kind];
  if (sync) return <FirstSyncScreen view={{ ...emptyFirstSyncView, ...sync }} gate={gate} />;
  const run = importViews[kind];
  if (!run) throw new Error(`no boot preview "${kind}"`);
  const controller = { get: () => run, subscribe: () => () => {}, reset: () => {}, start: async () => {}, cancel: () => {} };
  return <ImportBootScreen controller={controller} onCanceled={() => {}} onCompleted={() => {}} />;
}

function FailingView(): never {
  throw new Error('a view made to fail by the end-to-end hook');
}

/** Makes a registry view fail to render (or stand in again with null). */
function breakView(name: string, broken: boolean) {
  const views = componentRegistry.views as unknown as Record<string, Member | null>;
  if (!(name in views)) throw new Error(`no registry view "${name}"`);
  views[name] = broken ? FailingView : null;
}

export function exposeBootPreview(target: object, app: AppContainer, doc: Document = document): void {
  let root: Root | null = null;
  let host: HTMLElement | null = null;
  const hide = () => {
    root?.unmount();
    host?.remove();
    root = null;
    host = null;
    doc.getElementById('root')?.removeAttribute('hidden');
  };
  const show = (kind: string) => {
    hide();
    host = doc.createElement('div');
    host.id = 'boot-preview';
    host.style.height = '100%';
    doc.getElementById('root')?.setAttribute('hidden', '');
    doc.body.append(host);
    root = createRoot(host);
    root.render(<AppRoot container={app}>{screenOf(kind)}</AppRoot>);
  };
  Object.defineProperty(target, BOOT_PREVIEW_GLOBAL, { value: Object.freeze({ show, hide, breakView }), enumerable: false });
}
