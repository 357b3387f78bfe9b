// The small decisions around switching to the online data: whether to offer
// it, what a server row shows while connecting, and whether this device holds
// work of its own.
import type { SourceKind, SwitcherState } from './source-ports';

export type ServerConnectState = 'idle' | 'connecting' | 'unreachable';

export function serverConnectState(switcher: SwitcherState, sourceId: string): ServerConnectState {
  if (switcher.target?.id !== sourceId) return 'idle';
  if (switcher.phase === 'checking' || switcher.phase === 'signing-in') return 'connecting';
  return switcher.phase === 'unreachable' ? 'unreachable' : 'idle';
}

export function shouldOfferOnline(input: {
  readonly thisDeviceSource: boolean;
  readonly openKind: SourceKind;
  readonly openerSourceId?: string | null;
  readonly signedIn: { readonly kind: SourceKind; readonly id: string };
}): boolean {
  return input.thisDeviceSource && input.openKind === 'device' && (input.openerSourceId ?? null) === null
    && input.signedIn.kind === 'online' && input.signedIn.id === 'online';
}

type Sampled = { readonly isSample: boolean };
export type RawData = {
  readonly tasks: readonly Sampled[];
  readonly projects: readonly Sampled[];
  readonly lists: readonly (Sampled & { readonly isDefault: boolean; readonly deletedAt: string | null })[];
};

/** Whether this device holds anything beyond the sample data and its default list. */
export function holdsNonSampleData(raw: RawData): boolean {
  if (raw.tasks.some((t) => !t.isSample) || raw.projects.some((p) => !p.isSample)) return true;
  return raw.lists.some((l) => !l.isDefault && !l.isSample && l.deletedAt === null);
}
