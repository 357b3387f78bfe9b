// The import screen's view of an import runner: a commit in progress shows as
// a bar without a known end, since the store write gives no progress.
import type { ImportRunner, ImportRunnerView } from '../../backup/import-runner';
import type { ImportController, ImportRunView } from './ImportBootScreen';

export function screenViewOf(view: ImportRunnerView): ImportRunView {
  const failure = view.failure === null ? null : { code: view.failure.code, at: view.failure.time };
  switch (view.phase) {
    case 'failed':
    case 'canceled':
    case 'completed':
      return { phase: view.phase, file: view.file, done: view.done, total: view.total, ratio: view.ratio, failure };
    case 'committing':
      return { phase: 'running', file: view.file, done: view.done, total: view.total, ratio: null, failure: null };
    default:
      return { phase: 'running', file: view.file, done: view.done, total: view.total, ratio: view.total === 0 ? null : view.ratio, failure: null };
  }
}

export function runnerController(runner: ImportRunner): ImportController {
  let seen: ImportRunnerView | null = null;
  let mapped: ImportRunView | null = null;
  return {
    // The same object while the runner's view is the same, as React's store hook expects.
    get() {
      const view = runner.getView();
      if (view !== seen || mapped === null) {
        seen = view;
        mapped = screenViewOf(view);
      }
      return mapped;
    },
    subscribe: (listener) => runner.subscribe(listener),
    reset: () => runner.reset(),
    start: () => runner.start(),
    cancel: () => void runner.cancel(),
  };
}
