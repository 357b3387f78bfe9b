// The window-level fallback: the crash card in a bare frame, with reload,
// safe mode and the diagnostic report.
import { useEffect, useMemo, useState } from 'react';
import { useApp } from '../../app/AppRoot';
import type { RenderInfo } from '../../app/diagnostics/crash-report';
import { enterSafeMode } from '../../app/boot/safe-mode';
import { K } from '../../core/k';
import { CrashCard, useCopied } from './CrashCard';
import { crashFacts } from './crash-facts';
import { ExternalTitleBar } from './ExternalTitleBar';

export type CrashScreenProps = { readonly error: unknown; readonly info: RenderInfo; readonly supportEmail?: string };

export function CrashScreen({ error, info, supportEmail }: CrashScreenProps) {
  const app = useApp();
  const [, setFacts] = useState(0);
  const [loop] = useState(() => app.crashLoop.recordCrash().loop);
  const [copied, markCopied] = useCopied(K.copiedLabelMs);
  const { rows, report } = useMemo(() => crashFacts(app, error, info), [app, error, info]);
  useEffect(() => {
    let live = true;
    void Promise.resolve(app.diagnostics.refreshServerFacts()).finally(() => live && setFacts((n) => n + 1));
    return () => void (live = false);
  }, [app]);
  const email = app.diagnostics.supportAddress(supportEmail ?? null);
  return (
    <div className="app crash">
      <ExternalTitleBar scope="crash" link="https://nivora.io" />
      <main className="crash__main">
        <CrashCard
          bodyKey="crash.body" copied={copied} rows={rows} loop={loop} email={email}
          onReload={() => {
            app.crashLoop.recordReload();
            // A relaunch goes through the quit coordinator, which reports its own failure.
            app.platform.lifecycle.relaunch({ safeMode: false });
          }}
          onSafeMode={() => void enterSafeMode(app.platform.lifecycle)}
          onCopy={() => void app.diagnostics.copy(report).then(markCopied)}
          onEmail={() => void app.diagnostics.email(report, email)}
        />
      </main>
    </div>
  );
}
