// What a crash card lists and copies, from the error and the app object.
import type { AppContainer } from '../../app/app';
import { buildInfo } from '../../app/build/build-info';
import { crashDetails, crashReport, type RenderInfo } from '../../app/diagnostics/crash-report';

export type CrashRow = { readonly label: string; readonly value: string };

function modeOf(app: AppContainer): string {
  const page = globalThis.document?.documentElement.dataset.mode;
  if (page === 'light' || page === 'dark') return page;
  const pref = String(app.settings.get().mode);
  if (pref !== 'system') return pref;
  return globalThis.matchMedia?.('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
}

export function crashFacts(app: AppContainer, error: unknown, info: RenderInfo) {
  const now = app.platform.clock.now();
  const details = crashDetails(error, info, { version: buildInfo.version, client: 'desktop', os: 'Linux', now });
  const prefs = app.settings.get();
  const mode = modeOf(app);
  const rows: CrashRow[] = [
    { label: 'crash.message', value: details.message },
    { label: 'crash.where', value: details.where },
    { label: 'crash.version', value: details.version },
    { label: 'app.theme', value: [String(prefs.theme), mode, String(prefs.language)].join(' · ') },
    { label: 'ext.err.time', value: details.time },
  ];
  const report = crashReport(error, {
    platform: 'desktop', deviceOs: 'Linux', userAgent: globalThis.navigator?.userAgent ?? '',
    language: String(prefs.language), theme: String(prefs.theme), mode, sourceKind: app.source.kind,
    schema: app.options.diagnosticSchema ?? null, serverVersion: app.diagnostics.serverFacts()?.version ?? null, now,
  });
  return { rows, report };
}
