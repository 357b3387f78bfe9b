// A window that crashes again soon after the user reloaded it is in a crash
// loop; its card then offers safe mode first. One record per window role.
import { z } from 'zod';
import { K } from '../../core/k';
import type { DeviceStorage } from '../../store/device-storage';

const finiteNonNegative = z.number().finite().min(0);
const crashStateSchema = z.object({
  lastCrashAt: finiteNonNegative,
  lastReloadAt: finiteNonNegative.nullable(),
  count: z.number().int().min(0).max(Number.MAX_SAFE_INTEGER),
});
export type CrashState = z.infer<typeof crashStateSchema>;

type Deps = { readonly storage: DeviceStorage; readonly clock: { now(): Date } };

export function createCrashLoop(platform: Deps, role: string, onStorageError: (error: unknown) => void = () => {}) {
  const key = `nivora.crash_state.${role}`;
  let last: CrashState | null = null;

  function read(): CrashState | null {
    if (last) return last;
    try {
      return platform.storage.read<CrashState | null>(key, crashStateSchema, null);
    } catch (error) {
      onStorageError(error);
      return null;
    }
  }

  function write(state: CrashState): CrashState {
    last = state;
    try {
      const result = platform.storage.write(key, state);
      if (!result.ok) onStorageError(new Error(`crash state not stored: ${result.reason}`));
    } catch (error) {
      onStorageError(error);
    }
    return state;
  }

  const now = () => platform.clock.now().getTime();

  return {
    recordCrash(): { loop: boolean; state: CrashState } {
      const old = read();
      const at = now();
      const reload = old?.lastReloadAt ?? null;
      const loop = old !== null && old.count > 0 && reload !== null && at >= reload && at - reload <= K.crashLoopWindowSec * 1000;
      return { loop, state: write({ lastCrashAt: at, lastReloadAt: reload, count: (old?.count ?? 0) + 1 }) };
    },
    recordReload(): CrashState {
      const old = read();
      return write({ lastCrashAt: old?.lastCrashAt ?? 0, lastReloadAt: now(), count: old?.count ?? 0 });
    },
    recordCleanStart: (): CrashState => write({ lastCrashAt: 0, lastReloadAt: null, count: 0 }),
    peek: (): CrashState | null => read(),
  };
}

export type CrashLoop = ReturnType<typeof createCrashLoop>;
