// The one command runtime of each app object, made on first use.
import type { CommandRuntime } from './runtime';

const runtimes = new WeakMap<object, CommandRuntime>();

export function commandRuntimeOf(app: object, create: () => CommandRuntime): CommandRuntime {
  let runtime = runtimes.get(app);
  if (!runtime) {
    runtime = create();
    runtimes.set(app, runtime);
  }
  return runtime;
}
