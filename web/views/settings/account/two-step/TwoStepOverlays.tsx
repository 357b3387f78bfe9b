// The two-step dialog of the current overlay, if any: one dialog at a time,
// made anew when the overlay's type changes.
import { useApp } from '../../../../app/AppRoot';
import { useUiState } from '../../../../ui/shell/app-hooks';
import { NewCodesDialog } from './NewCodesDialog';
import { TwoStepOffDialog } from './TwoStepOffDialog';
import { TwoStepSetupDialog } from './TwoStepSetupDialog';
import type { TwoStepStore } from './two-step-store';

const dialogs = { twoStep: TwoStepSetupDialog, twoStepOff: TwoStepOffDialog, newCodes: NewCodesDialog } as const;

const isTwoStepType = (type: unknown): type is keyof typeof dialogs => typeof type === 'string' && Object.hasOwn(dialogs, type);

export function TwoStepOverlays({ store }: { readonly store: TwoStepStore }) {
  const overlay = useUiState(useApp()).overlay;
  if (!overlay || !isTwoStepType(overlay.type)) return null;
  const Dialog = dialogs[overlay.type];
  return <Dialog key={overlay.type} store={store} overlay={overlay} focus />;
}
