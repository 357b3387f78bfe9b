// The desktop platform's files service: the save and open dialogs, the file
// write, reading a backup the user opens, the attachment operations, and the
// record of files this page saved, which alone may be revealed.
import { K } from '../../core/k';
import { createAttachmentHost, hostCall, lastSegment, toHostError, type OpenDialogOptions } from './attachment-host';
import type { Invoke } from './bridge';
import type { HostError } from './host-errors';

export type SaveOutcome = { readonly status: 'saved'; readonly path: string } | { readonly status: 'cancelled' };

export type SaveDialogOptions = { readonly defaultPath: string; readonly filters?: readonly { name: string; extensions: readonly string[] }[] };

export type OpenedBackup = { readonly name: string; readonly bytes: Uint8Array };

type FsService = {
  readonly writeFile: (path: string, bytes: Uint8Array) => Promise<unknown>;
  readonly readTextFile: (path: string) => Promise<unknown>;
  readonly stat: (path: string) => Promise<unknown>;
};

export type DesktopFilesOptions = {
  readonly invoke: Invoke;
  readonly listen?: (event: string, handler: (payload: unknown) => void) => () => void;
  readonly dialog?: {
    readonly save?: (options: SaveDialogOptions) => Promise<unknown>;
    readonly open?: (options: OpenDialogOptions) => Promise<unknown>;
  };
  readonly fs?: Partial<FsService>;
};

export { toHostError };

/** The largest backup a person may open. */
export const backupMaxBytes = K.serverRestoreBodyMaxMb * 1024 * 1024;
const JSON_FILTER = [{ name: 'JSON', extensions: ['json'] }] as const;

const invalid = (message: string): HostError => toHostError({ code: 'internal', message });
const tooLarge = (): HostError => toHostError({ code: 'too_large' });

export function createDesktopFiles(options: DesktopFilesOptions) {
  const { invoke } = options;
  const dialog = {
    save: options.dialog?.save ?? ((o: SaveDialogOptions) => invoke('plugin:dialog|save', { options: o })),
    open: options.dialog?.open ?? ((o: OpenDialogOptions) => invoke('plugin:dialog|open', { options: o })),
  };
  const fs: FsService = {
    writeFile: options.fs?.writeFile ?? ((path, bytes) => invoke('plugin:fs|write_file', { path, data: Array.from(bytes) })),
    readTextFile: options.fs?.readTextFile ?? ((path) => invoke('plugin:fs|read_text_file', { path })),
    stat: options.fs?.stat ?? ((path) => invoke('plugin:fs|stat', { path })),
  };
  const listen = options.listen ?? (() => () => undefined);
  // Lives as long as the page: a reload, or another window, starts empty.
  const revealable = new Set<string>();

  async function save(dialogOptions: SaveDialogOptions, bytes: Uint8Array): Promise<SaveOutcome> {
    const chosen = await hostCall(() => dialog.save(dialogOptions));
    if (chosen === null || chosen === undefined) return { status: 'cancelled' };
    if (typeof chosen !== 'string' || chosen === '') throw invalid('invalid dialog path');
    revealable.delete(chosen);
    const answer = await hostCall(() => fs.writeFile(chosen, bytes));
    if (answer !== null && answer !== undefined) throw invalid('file operation was not confirmed');
    revealable.add(chosen);
    return { status: 'saved', path: chosen };
  }

  async function openBackup(): Promise<OpenedBackup | null> {
    const chosen = await hostCall(() => dialog.open({ multiple: false, directory: false, filters: JSON_FILTER }));
    if (chosen === null || chosen === undefined) return null;
    if (typeof chosen !== 'string' || chosen === '') throw invalid('invalid dialog path');
    const info = await hostCall(() => fs.stat(chosen));
    const size = typeof info === 'object' && info !== null ? (info as { size?: unknown }).size : undefined;
    if (typeof size !== 'number' || !Number.isFinite(size) || size < 0) throw invalid('invalid backup stat');
    if (size > backupMaxBytes) throw tooLarge();
    const text = await hostCall(() => fs.readTextFile(chosen));
    if (typeof text !== 'string') throw invalid('invalid backup read');
    if (text.length > backupMaxBytes) throw tooLarge();
    const bytes = new TextEncoder().encode(text);
    if (bytes.length > backupMaxBytes) throw tooLarge();
    return { name: lastSegment(chosen), bytes };
  }

  return Object.freeze({
    /** Asks where to save `bytes` under `name`; the media type is not used on the desktop. */
    saveFile: (name: string, _mime: string, bytes: Uint8Array): Promise<SaveOutcome> => save({ defaultPath: name }, bytes),
    saveBackup: (name: string, bytes: Uint8Array): Promise<SaveOutcome> => save({ defaultPath: name, filters: JSON_FILTER }, bytes),
    openBackup,
    canReveal: (path: string): boolean => revealable.has(path),
    attachments: createAttachmentHost({ invoke, listen, openDialog: dialog.open }),
  });
}

export type DesktopFiles = ReturnType<typeof createDesktopFiles>;
