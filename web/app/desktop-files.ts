// The desktop platform's files service: the save dialog, the file write and
// the record of files this page saved, which alone may be revealed.
import type { Invoke } from './bridge';
import { dbErrorOf, hostError, type HostError } from './host-errors';

export type SaveOutcome = { readonly status: 'saved'; readonly path: string } | { readonly status: 'cancelled' };

export type SaveDialogOptions = { readonly defaultPath: string; readonly filters?: readonly { name: string; extensions: readonly string[] }[] };

export type DesktopFilesOptions = {
  readonly invoke: Invoke;
  readonly dialog?: { readonly save: (options: SaveDialogOptions) => Promise<unknown> };
  readonly fs?: { readonly writeFile: (path: string, bytes: Uint8Array) => Promise<unknown> };
};

/** A host failure as the web UI sees it: the host's code kept as nativeCode. */
export const toHostError = dbErrorOf;

const invalid = (message: string): HostError => toHostError({ code: 'internal', message });

async function hostCall<T>(call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (error) {
    throw toHostError(error);
  }
}

export function createDesktopFiles(options: DesktopFilesOptions) {
  const { invoke } = options;
  const dialog = options.dialog ?? { save: (o: SaveDialogOptions) => invoke('plugin:dialog|save', { options: o }) };
  const fs = options.fs ?? { writeFile: (path: string, bytes: Uint8Array) => invoke('plugin:fs|write_file', { path, data: Array.from(bytes) }) };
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

  const notYet = (what: string) => () => Promise.reject(hostError('unsupported', `${what} is not available yet`));

  return Object.freeze({
    /** Asks where to save `bytes` under `name`; the media type is not used on the desktop. */
    saveFile: (name: string, _mime: string, bytes: Uint8Array): Promise<SaveOutcome> => save({ defaultPath: name }, bytes),
    canReveal: (path: string): boolean => revealable.has(path),
    saveBackup: notYet('saving a backup'),
    openBackup: notYet('opening a backup'),
    attachments: Object.freeze({ pick: notYet('attachments'), import: notYet('attachments') }),
  });
}

export type DesktopFiles = ReturnType<typeof createDesktopFiles>;
