// The wizard's last step: finish in this window when the chosen location is
// the open source; otherwise record the start the new source owes, switch to
// it and relaunch, so that its first main window finishes the start.
import type { DataSource } from '../app/boot/startup-source';
import type { SwitchOutcome } from './location-target';
import type { OnboardingChoices, OnboardingResult } from './onboarding-model';
import type { PendingStart } from './pending-start';

export type WizardFinishDeps = {
  /** The source of the chosen location, or null when there is none. */
  readonly target: () => DataSource | null;
  readonly openSourceId: string;
  readonly pending: { write(record: PendingStart): boolean; clear(): void };
  readonly switchTo: (source: DataSource) => Promise<SwitchOutcome>;
  readonly finish: (choices: OnboardingChoices) => Promise<OnboardingResult>;
  readonly relaunch: () => void;
};

export type WizardFinishOutcome =
  | { readonly kind: 'finished'; readonly result: Extract<OnboardingResult, { ok: true }> }
  | { readonly kind: 'relaunching' | 'cancelled' | 'failed' };

export async function finishWizard(deps: WizardFinishDeps, choices: OnboardingChoices): Promise<WizardFinishOutcome> {
  const target = deps.target();
  if (target === null) return { kind: 'failed' };
  if (target.id === deps.openSourceId) {
    const result = await deps.finish(choices);
    return result.ok ? { kind: 'finished', result } : { kind: 'failed' };
  }
  // Recorded before the switch: a relaunch without it would open the new
  // source and silently drop the chosen start.
  if (!deps.pending.write({ source: target.id, start: choices.start })) return { kind: 'failed' };
  const switched = await deps.switchTo(target);
  if (switched !== 'opened') {
    deps.pending.clear();
    return { kind: switched === 'cancelled' ? 'cancelled' : 'failed' };
  }
  // The preferences are written here; the store's start waits for the new source.
  await deps.finish({ ...choices, start: 'empty' });
  deps.relaunch();
  return { kind: 'relaunching' };
}
