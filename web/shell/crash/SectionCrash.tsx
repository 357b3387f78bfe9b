// A view or panel that failed to render: the rest of the window goes on.
import { useMemo, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { RenderInfo } from '../../app/diagnostics/crash-report';
import { destinationOfView } from '../../app/routing/route-table';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { EmptyState } from '../../ui/kit/structure';
import { PageHeader } from '../../ui/kit/heads';
import { useUiState } from '../../ui/shell/app-hooks';
import { CrashDetails, useCopied } from './CrashCard';
import { crashFacts } from './crash-facts';

export type SectionCrashProps = { readonly error: unknown; readonly info: RenderInfo; readonly onRetry: () => void; readonly panel: boolean };

export function SectionCrash({ error, info, onRetry, panel }: SectionCrashProps) {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const [copied, markCopied] = useCopied(K.copiedLabelMs);
  const { rows, report } = useMemo(() => crashFacts(app, error, info), [app, error, info]);
  const [everCopied, setEverCopied] = useState(false);
  const onCopied = (ok: boolean) => {
    markCopied(ok);
    if (ok) setEverCopied(true);
  };
  const body = (
    <EmptyState
      variant="error" title={tt('crash.section')} body={tt('crash.sectionBody')}
      actions={(
        <>
          <Button variant="primary" icon="act.retry" label={tt('common.retry')} onClick={onRetry} />
          <Button label={tt(copied ? 'crash.copied' : 'crash.copy')} onClick={() => void app.diagnostics.copy(report).then(onCopied)} />
        </>
      )}
    />
  );
  if (panel) return <div className="section-crash section-crash--panel">{body}{everCopied ? <CrashDetails rows={rows} /> : null}</div>;
  const name = destinationOfView(String(ui.route.view) as never)?.nameKey ?? 'nav.dashboard';
  return (
    <section className="view section-crash">
      <PageHeader title={tt(name)} scope={false} />
      <div className="view-body view-body--pad">{body}{everCopied ? <CrashDetails rows={rows} /> : null}</div>
    </section>
  );
}
