// The first-run wizard under the window's own title bar, with the import
// screen for an import it starts. Loaded only when a start turns out to need it.
import { useMemo } from 'react';
import { OnboardingWizard, type ImportScreen } from '../../onboarding/OnboardingWizard';
import { ExternalTitleBar } from '../crash/ExternalTitleBar';
import { ImportBootScreen } from './ImportBootScreen';
import { runnerController } from './runner-controller';

/** The import screen over a runner the wizard started. */
export function WizardImportScreen({ runner, onCanceled, onCompleted }: Parameters<ImportScreen>[0]) {
  const controller = useMemo(() => runnerController(runner), [runner]);
  return <ImportBootScreen controller={controller} onCanceled={onCanceled} onCompleted={onCompleted} />;
}

export function FirstRunWizard() {
  return <OnboardingWizard titleBar={(onFail) => <ExternalTitleBar scope="tour" onFail={onFail} />} importScreen={(p) => <WizardImportScreen {...p} />} />;
}
