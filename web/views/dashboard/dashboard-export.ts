// Saving the dashboard as CSV through the platform's save dialog, and
// revealing the saved file in its folder.
import type { AppContainer } from '../../app/app';
import { revealAttachment } from '../../desktop/attachments/reveal-attachment';
import type { SaveOutcome } from '../../app/bridge/desktop-files';
import { csvBytes, csvFileName, csvMediaType, dashboardCsvRows } from './dashboard-csv';
import type { DashboardModel } from './dashboard-stats';

type FilesLike = { readonly saveFile?: (name: string, mime: string, bytes: Uint8Array) => Promise<SaveOutcome> };

export async function exportCsv(app: AppContainer, model: DashboardModel, scope: string | null): Promise<void> {
  const i18n = app.settings.i18n.get();
  const projects = app.readModel.get().projects;
  const nameOf = (id: string) => projects.find((p) => p.project.id === id)?.project.name ?? null;
  const rows = dashboardCsvRows(model, {
    tt: (key, params) => i18n.tt(key, params),
    projectName: nameOf,
    scope: scope === null ? '' : (nameOf(scope) ?? ''),
  });
  const name = csvFileName(model.period, model.today);
  const files = app.platform.files as FilesLike;
  let outcome: SaveOutcome;
  try {
    if (!files.saveFile) throw new Error('no save dialog');
    outcome = await files.saveFile(name, csvMediaType, csvBytes(rows));
  } catch {
    app.feedback.error({ key: 'admin.err.generic', group: 'dashboard:export' });
    return;
  }
  if (outcome.status === 'cancelled') return;
  if (outcome.status !== 'saved') {
    app.feedback.error({ key: 'admin.err.generic', group: 'dashboard:export' });
    return;
  }
  const path = outcome.path;
  const file = path.split(/[\\/]/).pop() ?? name;
  app.feedback.toast({
    tone: 'success', key: 'dash.saved', params: { file }, group: 'dashboard:export',
    action: { labelKey: 'dash.showFile', run: () => void revealAttachment(app, path) },
  });
}
