// Answers the host's request to close one window: hide or quit, after the
// window's unsaved writes are flushed, telling the user what could not be saved.
import { z } from 'zod';
import type { FlushBroker } from '../../commands/flush';
import type { QuitApp } from './quit-app';

export const CLOSE_NOTICE_KEY = 'nivora.device.closeNotice';

const TASK_ID = /^[A-Za-z0-9_-]{1,64}$/;
const isTaskLabel = (label: string) => label.startsWith('task-');

export type CloseContext = {
  readonly app: () => QuitApp;
  readonly broker: Pick<FlushBroker, 'all'>;
  readonly retry: () => Promise<boolean>;
  readonly report: (error: unknown) => void;
  readonly requestQuit: () => void;
};

async function saveFailureNotice(ctx: CloseContext, label: string): Promise<void> {
  const a = ctx.app();
  const id = label.slice('task-'.length);
  const valid = TASK_ID.test(id);
  const entries = (await a.commands.journal.entries()).filter((e) => e.entity === 'task' && (!valid || e.entityId === id));
  if (entries.length === 0) return;
  await a.data.load();
  const title = valid ? a.data.snapshot().tasks.find((t) => t.id === id)?.title : undefined;
  const again = () => void ctx.retry().catch(ctx.report);
  if (title === undefined) a.feedback.error({ key: 'admin.err.generic', retry: again });
  else a.feedback.error({ key: 'toast.saveFailed', params: { title: `\u2068${title}\u2069` }, group: `task-window:${id}`, retry: again });
}

async function ack(ctx: CloseContext, action: 'hide' | 'quit' | 'refuse', label: string): Promise<void> {
  const answer = await ctx.app().platform.invoke('main_close_ack', { action, label });
  if (answer !== null) throw new Error('invalid close acknowledgement');
}

function showCloseNotice(ctx: CloseContext): void {
  const a = ctx.app();
  if (a.platform.storage.read(CLOSE_NOTICE_KEY, z.boolean(), false)) return;
  a.feedback.toast({ tone: 'info', key: 'set.desk.trayDesc', params: { hotkey: String(a.settings.get().hotkey ?? '') } });
  const written = a.platform.storage.write(CLOSE_NOTICE_KEY, true);
  if (!written.ok) ctx.report(new Error('the close notice could not be stored'));
}

/** Closes the window `label`; throws when its writes could not be flushed. */
export async function closeWindow(ctx: CloseContext, label: string): Promise<void> {
  const a = ctx.app();
  const closeToTray = a.settings.get().closeToTray;
  const windows = await a.platform.lifecycle.quitWindows();
  const otherShown = windows.some((w) => w.label !== label && w.label !== 'capture' && w.visible);
  const action = closeToTray === 'tray' || otherShown ? 'hide' : 'quit';
  const flushed = await ctx.broker.all();
  if (isTaskLabel(label)) {
    if (!flushed) return ack(ctx, 'refuse', label);
    await saveFailureNotice(ctx, label);
  } else if (!flushed) {
    // Main stays as it is (the host hides it after its wait); any other
    // window stays open, as closing it would drop what it still holds.
    if (label === 'main') throw new Error('close flush failed');
    await ack(ctx, 'refuse', label);
    throw new Error('close flush failed');
  }
  await ack(ctx, action, label);
  if (action === 'quit') ctx.requestQuit();
  else if (closeToTray === 'tray' && label === 'main') showCloseNotice(ctx);
}
