// Bringing this device's tasks and the online account's together after the
// switch. Totals add up over every try, so a retry after a failure reports
// what all tries moved.
import { createStateStore } from '../../store/state-store';

export type MergeChoice = 'upload' | 'download' | 'both';
export type MergeFlowChoice = MergeChoice | 'separate';
export type MergeResult = { readonly ok: boolean; readonly reason?: 'offline' | 'failed'; readonly uploaded: number; readonly downloaded: number };
export type MergeFlowState =
  | { readonly phase: 'choose' }
  | { readonly phase: 'working'; readonly choice: MergeChoice }
  | { readonly phase: 'failed'; readonly choice: MergeChoice; readonly reason: 'offline' | 'failed' }
  | { readonly phase: 'done'; readonly choice: MergeChoice; readonly uploaded: number; readonly downloaded: number };

const FAILED: MergeResult = { ok: false, reason: 'failed', uploaded: 0, downloaded: 0 };

export function createMergeFlow(deps: {
  readonly run: (choice: MergeChoice) => Promise<MergeResult>;
  readonly onSettled: (choice: MergeFlowChoice) => void;
}) {
  const store = createStateStore<MergeFlowState>({ phase: 'choose' });
  const totals = { uploaded: 0, downloaded: 0 };
  const run = async (choice: MergeFlowChoice): Promise<void> => {
    if (store.getState().phase === 'working') return;
    if (choice === 'separate') {
      deps.onSettled('separate');
      return;
    }
    store.setState({ phase: 'working', choice }, true);
    const result = await deps.run(choice).catch(() => FAILED);
    totals.uploaded += result.uploaded;
    totals.downloaded += result.downloaded;
    if (!result.ok) {
      store.setState({ phase: 'failed', choice, reason: result.reason === 'offline' ? 'offline' : 'failed' }, true);
      return;
    }
    store.setState({ phase: 'done', choice, ...totals }, true);
    deps.onSettled(choice);
  };
  return {
    get: () => store.getState(),
    subscribe: (listener: () => void) => store.subscribe(listener),
    run,
    retry: async (): Promise<void> => {
      const s = store.getState();
      if (s.phase === 'failed') await run(s.choice);
    },
  };
}
