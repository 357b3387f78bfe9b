// The attachment file service of one window: built once per app object on the
// desktop with a store open, started by the shell and by the files section.
import { mayDeleteLocalFile } from '../../core/attachments';
import { createRandomIds } from '../../core/ids';
import { K } from '../../core/k';
import type { Attachment } from '../../core/records/records';
import type { AppContainer } from '../../app/app';
import type { AttachmentHost } from '../../app/bridge/attachment-host';
import { attachmentCommands } from './attachment-commands';
import { attachmentImportController, type AttachmentController } from './attachment-controller';

export type AttachmentService = {
  readonly controller: AttachmentController;
  /** The task whose files section was shown last; null forgets it. */
  readonly showTask: (taskId: string | null) => void;
  readonly shownTask: () => string | null;
  readonly stop: () => void;
};

const services = new WeakMap<object, AttachmentService>();

const filesOf = (app: AppContainer): AttachmentHost | null => {
  const files = (app.platform as { files?: { attachments?: AttachmentHost } }).files;
  return files?.attachments ?? null;
};

function accessOf(app: AppContainer, taskId: string): 'none' | 'viewer' | 'editor' {
  const row = app.readModel.get().access.rows.get(taskId);
  if (!row || row.visibility !== 'visible') return 'none';
  return row.access === 'viewer' ? 'viewer' : 'editor';
}

/** The point inside the files section of the shown task ("sec-files"), edges included. */
function insideFilesSection(position: { x: number; y: number } | undefined): boolean {
  const section = position ? globalThis.document?.getElementById('sec-files') : null;
  if (!position || !section) return false;
  const r = section.getBoundingClientRect();
  return position.x >= r.left && position.x <= r.right && position.y >= r.top && position.y <= r.bottom;
}

function build(app: AppContainer, files: AttachmentHost): AttachmentService {
  const repos = app.repos;
  const attachments = repos?.attachments;
  if (!repos || !attachments) throw new Error('attachment service without a store');
  const visible = (taskId: string) => accessOf(app, taskId) !== 'none';
  const allowed = (taskId: string) => accessOf(app, taskId) === 'editor';
  app.commands.register(attachmentCommands({ allowed, capabilities: () => app.platform.capabilities }));
  const ids = createRandomIds(() => crypto.randomUUID().toLowerCase());
  let shown: string | null = null;
  const mainWindow = app.role === 'main';
  const clock = app.platform.clock;

  const controller = attachmentImportController({
    files,
    visible,
    allowed,
    id: () => ids.next('att'),
    // The main window's side panel names its task even before its files section is drawn.
    activeTask: () => {
      const panel = mainWindow ? app.ui.get().panel : null;
      return panel && 'taskId' in panel ? panel.taskId : shown;
    },
    localFiles: () => attachments.localFiles(),
    now: () => new Date(clock.now()),
    rows: (taskId) => attachments.listByTask(taskId),
    acceptDrop: insideFilesSection,
    async liveIds() {
      const tasks = await repos.tasks.listAll({ includeDeleted: true });
      const byTask = await attachments.listForTasks(tasks.map((t) => t.id));
      return [...byTask.values()].flat().map((a) => a.id);
    },
    commit: (taskId, id, name, file) => app.commands.run('desktop.attachment.add', { taskId, id, name, file }, { silent: true }),
    async removeRow(id) {
      await app.data.load();
      return app.commands.run('desktop.attachment.file-remove', id, { silent: true });
    },
    setTimeout: (fn, ms) => setTimeout(fn, ms),
    clearTimeout: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
    fail: (key = 'admin.err.generic') => void app.feedback.error({ key, group: 'desktop.files' }),
    mayDelete: (a: Attachment, now: Date) => mayDeleteLocalFile(a, now.toISOString(), false),
    undoMs: K.toastUndoMs,
    sweepOnStart: mainWindow,
  });

  const reconcileTimers = new Set<ReturnType<typeof setTimeout>>();
  const stopRemoved = app.commands.onSucceeded((id, args) => {
    if (id !== 'attachment.remove' && id !== 'desktop.attachment.remove') return;
    const attachment = (args as { attachment?: Attachment } | null)?.attachment;
    if (attachment && typeof attachment === 'object') controller.removed(attachment);
  });
  const stopBus = mainWindow
    ? app.platform.bus.on('data:changed', (payload) => {
      if (!payload.entities.includes('attachment')) return;
      const t = setTimeout(() => {
        reconcileTimers.delete(t);
        void controller.reconcile();
      }, K.toastUndoMs);
      reconcileTimers.add(t);
    })
    : () => undefined;
  let stopQuit: () => void = () => undefined;
  const service: AttachmentService = {
    controller,
    showTask: (taskId) => { shown = taskId; },
    shownTask: () => shown,
    stop() {
      stopRemoved();
      stopBus();
      stopQuit();
      for (const t of reconcileTimers) clearTimeout(t);
      shown = null;
      controller.dispose();
      services.delete(app);
    },
  };
  stopQuit = app.platform.lifecycle.onBeforeQuit(() => service.stop());
  return service;
}

/** The window's attachment service; null off the desktop, in a design harness or without a store. */
export function attachmentFileService(app: AppContainer): AttachmentService | null {
  const existing = services.get(app);
  if (existing) return existing;
  const files = filesOf(app);
  if (app.platform.kind !== 'desktop' || app.repos?.attachments === undefined || files === null) return null;
  const service = build(app, files);
  services.set(app, service);
  return service;
}

/** Starts the window's service; answers its stop function, or null when there is none. */
export function startAttachmentService(app: AppContainer): (() => void) | null {
  const service = attachmentFileService(app);
  if (!service) return null;
  service.controller.start().catch(() => undefined);
  return service.stop;
}
