// The full-window frames of a start that waits: the bare title bar over a
// centred panel, and the opening screen while the store loads.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { ExternalTitleBar } from './ExternalTitleBar';

export function BootFrame({ children, strip = true }: { readonly children?: ReactNode; readonly strip?: boolean }) {
  return (
    <div className="app boot crash">
      {strip ? <ExternalTitleBar scope="boot" /> : null}
      <main className="boot__main">{children}</main>
    </div>
  );
}

export function OpeningScreen() {
  const { tt } = useI18n();
  return (
    <BootFrame>
      <div className="boot-mini" role="status" aria-busy="true">
        <span className="brand__text">{tt('app.name')}</span>
        <span className="boot-mini__caption">{tt('boot.opening')}</span>
        <ProgressBar tone="indeterminate" label={tt('boot.opening')} />
      </div>
    </BootFrame>
  );
}
