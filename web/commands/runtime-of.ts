// The one command runtime of each app object, made on first use.
import type { CommandFamily } from './definitions';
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

type Registering = { has(id: string): boolean; register(family: CommandFamily): void };

/** Registers a command family unless every one of its commands is known already. */
export function ensureFamily(commands: Registering, family: CommandFamily): void {
  if (!Object.keys(family).every((id) => commands.has(id))) commands.register(family);
}
