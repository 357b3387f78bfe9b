// Where the wizard's chosen location lives as a data source, and opening it
// through the window's source switcher with the restart left to the wizard.
import type { AppContainer } from '../app/app';
import { onlineSource, thisDeviceSource, type DataSource } from '../app/boot/startup-source';
import type { DeviceStorage } from '../store/device-storage';
import { addServerSource } from '../sources/source-registry';
import { sourceSwitcherOf } from '../sources/source-switcher-of';
import type { OnboardingLocation } from './onboarding-model';

/** The source of a location; a server is found or added by its checked URL, null without one or when it cannot be stored. */
export function sourceForLocation(storage: DeviceStorage, location: OnboardingLocation, url: string | null, now: number): DataSource | null {
  if (location === 'device') return thisDeviceSource;
  if (location === 'online') return onlineSource;
  return url === null ? null : addServerSource(storage, url, now);
}

export type SwitchOutcome = 'opened' | 'cancelled' | 'unreachable' | 'failed';

export async function switchToSource(app: AppContainer, source: DataSource): Promise<SwitchOutcome> {
  const switcher = sourceSwitcherOf(app);
  switcher.open(source);
  if (switcher.get().phase !== 'confirm') return 'failed';
  await switcher.accept({ deferReload: true });
  const { phase } = switcher.get();
  if (phase === 'reloading') return 'opened';
  if (phase === 'closed') return 'cancelled';
  switcher.cancel();
  return phase === 'unreachable' ? 'unreachable' : 'failed';
}
