// The PIN flows the settings dialogs run: each answers an outcome and never
// fails. Removing the PIN clears every lock with it, and puts the locks back
// when the PIN would survive, so locks are never gone while the PIN remains.
import type { CommandFamily } from '../commands/definitions';
import { emptyResult } from '../commands/definitions';
import { ensureD031Commands } from '../commands/families/workspace-family';
import type { RunOutcome } from '../commands/run-types';
import { ensureFamily } from '../commands/runtime-of';
import type { LockController } from './lock-controller';
import type { PinVerifyOutcome } from './pin-kit';
import { checkPinConfirm, requirePinProof, type PinProof } from './pin-rules';
import { readPinRecord } from './pin-store';
import type { DeviceStorage } from '../store/device-storage';
import type { LockRow } from '../core/access/lock-sets';


export type PinViewOutcome =
  | { readonly outcome: 'wrong'; readonly triesLeftBeforeWait: number }
  | { readonly outcome: 'waiting'; readonly waitRemainingSec: number }
  | { readonly outcome: 'format' | 'mismatch' | 'unavailable' | 'no-pin' | 'not-saved' | 'failed' }
  | { readonly outcome: 'set' | 'changed' | 'removed' | 'reset' | 'lock-removed' };

export type PinActionsApp = {
  readonly session: LockController;
  readonly storage: DeviceStorage;
  readonly repos: { readonly locks: { list(): Promise<readonly LockRow[]> } } | null;
  readonly commands: {
    has(id: string): boolean;
    register(family: CommandFamily): () => void;
    run(id: string, args: unknown, options?: { readonly silent?: boolean }): Promise<RunOutcome>;
  };
};

/** What a dialog shows of a check that did not pass. */
export function pinOutcomeForView(outcome: PinVerifyOutcome): PinViewOutcome {
  if (outcome.outcome === 'wrong') return { outcome: 'wrong', triesLeftBeforeWait: outcome.triesLeftBeforeWait };
  if (outcome.outcome === 'waiting') return { outcome: 'waiting', waitRemainingSec: outcome.waitRemainingSec };
  if (outcome.outcome === 'correct') return { outcome: 'failed' };
  return { outcome: outcome.outcome };
}

const generic = () => ({ key: 'admin.err.generic' });
const isLockTarget = (r: LockRow): r is LockRow & { readonly entityType: 'list' | 'project' } =>
  r.entityType === 'list' || r.entityType === 'project';

const securityCommands: CommandFamily = {
  'security.clearLocks': {
    state: () => null,
    run: (_input: null, args: { readonly proof?: unknown; readonly confirmed?: boolean }) => {
      if (args?.confirmed !== true) {
        if (args?.proof === undefined) throw new TypeError('PinProof required');
        requirePinProof(args.proof);
      }
      return { ...emptyResult, writes: [{ kind: 'lock.clearAll' }] };
    },
    error: generic,
  },
  'security.restoreLocks': {
    state: () => null,
    run: (_input: null, args: { readonly rows: readonly LockRow[] }) =>
      ({ ...emptyResult, writes: args.rows.filter(isLockTarget).map((r) => ({ kind: 'lock.set' as const, entityType: r.entityType, entityId: r.entityId })) }),
    error: generic,
  },
};

export function ensureSecurityCommands(commands: PinActionsApp['commands']): void {
  ensureFamily(commands, securityCommands);
}

export function pinActions(app: PinActionsApp) {
  ensureSecurityCommands(app.commands);
  const { session } = app;

  async function clearAll(proof: PinProof | null): Promise<PinViewOutcome> {
    if (app.repos === null) return { outcome: 'failed' };
    const kept = await app.repos.locks.list();
    const cleared = await app.commands.run('security.clearLocks', proof ? { proof } : { confirmed: true }, { silent: true });
    if (!cleared.ok) return { outcome: 'failed' };
    let removed = false;
    try {
      removed = session.clearPinDurably(proof ?? true);
    } catch {
      removed = false;
    }
    if (!removed || readPinRecord(app.storage, () => {}) !== null) {
      await app.commands.run('security.restoreLocks', { rows: kept }, { silent: true });
      await session.lockNow();
      return { outcome: 'failed' };
    }
    return { outcome: proof ? 'removed' : 'reset' };
  }

  const checked = async (pin: string): Promise<PinVerifyOutcome> => session.verifyPin(pin, { syncThrottle: true });
  const never = async (work: () => Promise<PinViewOutcome>): Promise<PinViewOutcome> => {
    try {
      return await work();
    } catch {
      return { outcome: 'failed' };
    }
  };

  return {
    set: (pin: string, confirmation: string) => never(async () => {
      const rule = checkPinConfirm(pin, confirmation);
      if (!rule.ok) return { outcome: rule.error };
      const stored = await session.setPin(pin);
      return stored === 'set' ? { outcome: 'set' } : stored === 'format' ? { outcome: 'format' } : { outcome: 'failed' };
    }),
    change: (current: string, pin: string, confirmation: string) => never(async () => {
      const rule = checkPinConfirm(pin, confirmation);
      if (!rule.ok) return { outcome: rule.error };
      const out = await checked(current);
      if (out.outcome !== 'correct') return pinOutcomeForView(out);
      return (await session.changePin(out.proof, pin)) === 'set' ? { outcome: 'changed' } : { outcome: 'failed' };
    }),
    remove: (current: string) => never(async () => {
      const out = await checked(current);
      return out.outcome === 'correct' ? clearAll(out.proof) : pinOutcomeForView(out);
    }),
    forgot: (confirmed: boolean) => never(async () => (confirmed ? clearAll(null) : { outcome: 'failed' })),
    removeLock: (id: string, current: string) => never(async () => {
      const out = await checked(current);
      if (out.outcome !== 'correct') return pinOutcomeForView(out);
      ensureD031Commands(app.commands, session);
      const run = await app.commands.run('workspace.lock', { id, remove: true, proof: out.proof }, { silent: true });
      return run.ok ? { outcome: 'lock-removed' } : { outcome: 'failed' };
    }),
  };
}

export type PinActions = ReturnType<typeof pinActions>;
