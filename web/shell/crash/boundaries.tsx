// The window's boundaries: the top one, the window one with the crash screen,
// and the view and panel ones with a section error and a retry.
import { useState, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { FatalPanel } from '../../app/boot/FatalErrorScreen';
import { ErrorBoundary } from '../../ui/boundary/error-boundary';
import { CrashScreen } from './CrashScreen';
import { SectionCrash } from './SectionCrash';

function TopFallback({ error, diagnostics, stack }: { readonly error: unknown; readonly diagnostics: boolean; readonly stack?: string | null }) {
  const { tt } = useI18n();
  return <FatalPanel error={error} title={tt('crash.title')} diagnostics={diagnostics} componentStack={stack} />;
}

export function TopBoundary({ children, diagnostics, supportEmail }: { readonly children?: ReactNode; readonly diagnostics: boolean; readonly supportEmail?: string }) {
  return (
    <ErrorBoundary area="top" fallback={(error, info) => <TopFallback error={error} diagnostics={diagnostics} stack={info?.componentStack} />}>
      <ErrorBoundary area="window" fallback={(error, info) => <CrashScreen error={error} info={info} supportEmail={supportEmail} />}>
        {children}
      </ErrorBoundary>
    </ErrorBoundary>
  );
}

function SectionBoundary({ area, baseKey, children }: { readonly area: 'route' | 'panel'; readonly baseKey: string; readonly children?: ReactNode }) {
  const [retries, setRetries] = useState(0);
  return (
    <ErrorBoundary
      area={area} resetKey={`${baseKey}#${retries}`}
      fallback={(error, info) => <SectionCrash error={error} info={info} panel={area === 'panel'} onRetry={() => setRetries((n) => n + 1)} />}>
      {children}
    </ErrorBoundary>
  );
}

export const ViewBoundary = ({ viewKey, children }: { readonly viewKey: string; readonly children?: ReactNode }) =>
  <SectionBoundary area="route" baseKey={viewKey}>{children}</SectionBoundary>;

export const PanelBoundary = ({ panelKey, children }: { readonly panelKey: string; readonly children?: ReactNode }) =>
  <SectionBoundary area="panel" baseKey={panelKey}>{children}</SectionBoundary>;
