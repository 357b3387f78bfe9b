// What diagnostics reads from the app object, shared by its parts.
import type { BuildConfig } from '../build/build-config';
import type { SourceKind } from '../build/build-info';
import type { ReportFacts } from './crash-report';
import type { FetchFn } from './support';
import type { ErrorLogger } from './uncaught';

/** What diagnostics reads from the app object, each time it is used. */
export type DiagnosticsHost = {
  readonly source: { readonly kind: SourceKind; readonly id: string };
  /** The server's address from the stored list of data sources, when known. */
  readonly sourceUrl?: (id: string) => string | null;
  readonly facts: () => Omit<ReportFacts, 'now' | 'serverVersion' | 'sourceKind'>;
  readonly clock: { now(): Date };
  readonly fetch: FetchFn;
  readonly clipboard: { writeText(text: string): Promise<{ ok: boolean }> };
  readonly opener: { openExternal(url: string): Promise<unknown> };
  readonly config: Pick<BuildConfig, 'SUPPORT_EMAIL'>;
  readonly toastCopied: () => void;
  /** Raises the generic error feedback. */
  readonly raiseError: () => void;
  readonly logger?: ErrorLogger;
};
