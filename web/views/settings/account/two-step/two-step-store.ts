// What the two-step dialogs need of the window's account store, and the
// overlay records they live in. Actions never throw; failures are results.
import type { AppContainer } from '../../../../app/app';

export type RecoveryCodes = readonly string[];
export type TotpEnrolment = { readonly secret: string; readonly uri: string };

export type TwoStepStore = {
  enrollTotp(): Promise<{ readonly ok: true; readonly value: TotpEnrolment } | { readonly ok: false; readonly error: 'failed' }>;
  activateTotp(code: string): Promise<{ readonly ok: true; readonly value: RecoveryCodes } | { readonly ok: false; readonly error: 'code' | 'failed' }>;
  disableTotp(code: string): Promise<{ readonly ok: true } | { readonly ok: false; readonly error: 'code' | 'failed' }>;
  newRecoveryCodes(): Promise<{ readonly ok: true; readonly value: RecoveryCodes } | { readonly ok: false; readonly error: 'failed' }>;
};

export type Overlay = Readonly<Record<string, unknown>>;
export type SetupStep = 'qr' | 'verify' | 'codes';

export type TwoStepDialogProps = {
  readonly store: TwoStepStore;
  readonly overlay: Overlay;
  readonly focus?: boolean;
};

/** The setup dialog's step; a missing or unknown one is the first. */
export function setupStepOf(overlay: Overlay): SetupStep {
  return overlay.step === 'verify' || overlay.step === 'codes' ? overlay.step : 'qr';
}

/** Replaces the overlay only while it is still of this type. */
export function replaceOverlayOf(app: AppContainer, type: string, next: Overlay | null): boolean {
  if (app.ui.get().overlay?.type !== type) return false;
  app.ui.patch({ overlay: next });
  return true;
}

/** Where focus goes when a two-step dialog closes: the button of its settings row. */
export const TWO_STEP_ROW_BUTTON = '[data-row="twoStep"] button';
