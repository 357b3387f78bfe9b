// The attachment half of the desktop files service: the host's attachment
// commands in typed calls that check every answer, the open dialog for files
// to attach, progress events and file drops.
import { attachmentMaxBytes } from '../../core/attachments';
import { sanitiseName } from '../../core/sanitise-name';
import type { Invoke } from './bridge';
import { dbErrorOf, type HostError } from './host-errors';

export type ImportedFile = { readonly localPath: string; readonly sizeBytes: number };
export type AttachProgress = { readonly attachmentId: string; readonly copied: number; readonly total: number };
export type FileDropEvent = {
  readonly type: 'over' | 'leave' | 'drop';
  readonly paths: readonly string[];
  readonly position?: { readonly x: number; readonly y: number };
};

type Listen = (event: string, handler: (payload: unknown) => void) => () => void;
export type OpenDialogOptions = { readonly multiple: boolean; readonly directory: false; readonly filters?: readonly { name: string; extensions: readonly string[] }[] };

export type AttachmentHostOptions = {
  readonly invoke: Invoke;
  readonly listen: Listen;
  readonly openDialog: (options: OpenDialogOptions) => Promise<unknown>;
};

export const toHostError = dbErrorOf;
const invalid = (message: string): HostError => toHostError({ code: 'internal', message });
const db = (command: string) => `plugin:nivora-db|${command}`;

export async function hostCall<T>(call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (error) {
    throw toHostError(error);
  }
}

/** The last segment of a path, split at slashes and backslashes. */
export const lastSegment = (path: string): string => path.split(/[/\\]/u).pop() ?? '';

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const isSize = (v: unknown, max: number): v is number => Number.isInteger(v) && (v as number) >= 0 && (v as number) <= max;

/** Fails unless an operation that must answer nothing did. */
export function confirmed(answer: unknown): void {
  if (answer !== null && answer !== undefined) throw invalid('file operation was not confirmed');
}

function progressOf(payload: unknown): AttachProgress | null {
  if (!isObject(payload)) return null;
  const { attachmentId, copied, total } = payload;
  if (typeof attachmentId !== 'string' || typeof copied !== 'number' || typeof total !== 'number') return null;
  return { attachmentId, copied, total };
}

/** The drop events the host sends this window: "over" with a position, "leave", "drop" with paths. */
export function dropOf(payload: unknown): FileDropEvent | null {
  if (!isObject(payload)) return null;
  const { type, paths, position } = payload;
  if (type !== 'over' && type !== 'leave' && type !== 'drop') return null;
  const list = type === 'drop' && Array.isArray(paths) ? paths.filter((p): p is string => typeof p === 'string' && p !== '') : [];
  const at = isObject(position) && typeof position.x === 'number' && typeof position.y === 'number' ? { x: position.x, y: position.y } : undefined;
  if (type === 'leave') return { type, paths: [] };
  return at === undefined ? { type, paths: list } : { type, paths: list, position: at };
}

export function createAttachmentHost(options: AttachmentHostOptions) {
  const { invoke, listen, openDialog } = options;
  const call = (command: string, args?: Record<string, unknown>) => hostCall(() => invoke(db(command), args));

  async function stat(path: string): Promise<number | null> {
    const size = await call('attachment_stat', { localPath: path });
    if (size === null) return null;
    if (!isSize(size, Number.MAX_SAFE_INTEGER)) throw invalid('invalid attachment size');
    return size;
  }

  return Object.freeze({
    async pick(): Promise<string[]> {
      const answer = await hostCall(() => openDialog({ multiple: true, directory: false }));
      if (answer === null || answer === undefined) return [];
      const list: unknown[] = Array.isArray(answer) ? answer : [answer];
      if (list.some((p) => typeof p !== 'string' || p === '')) throw invalid('invalid attachment selection');
      return list as string[];
    },
    async import(sourcePath: string, attachmentId: string): Promise<ImportedFile> {
      const originalName = lastSegment(sourcePath);
      const copy = await call('attachment_import', { sourcePath, attachmentId, originalName, maxBytes: attachmentMaxBytes });
      if (!isObject(copy) || typeof copy.localPath !== 'string' || typeof copy.sizeBytes !== 'number') {
        throw invalid('nivora-db returned an invalid attachment');
      }
      if (lastSegment(copy.localPath) !== `${attachmentId}-${sanitiseName(originalName)}` || !isSize(copy.sizeBytes, attachmentMaxBytes)) {
        throw invalid('invalid attachment copy');
      }
      return { localPath: copy.localPath, sizeBytes: copy.sizeBytes };
    },
    cancel: async (attachmentId: string): Promise<void> => confirmed(await call('attachment_cancel', { attachmentId })),
    onProgress(handler: (event: AttachProgress) => void): () => void {
      return listen('attach:progress', (payload) => {
        const event = progressOf(payload);
        if (event !== null) handler(event);
      });
    },
    onDrop(handler: (event: FileDropEvent) => void): () => void {
      return listen('files:drop', (payload) => {
        const event = dropOf(payload);
        if (event !== null) handler(event);
      });
    },
    stat,
    async open(path: string): Promise<'opened' | 'missing'> {
      if ((await stat(path)) === null) return 'missing';
      confirmed(await hostCall(() => invoke('plugin:opener|open_path', { path })));
      return 'opened';
    },
    remove: async (path: string): Promise<void> => confirmed(await call('attachment_remove', { localPath: path })),
    sweep: async (liveIds: readonly string[]): Promise<void> => confirmed(await call('attachment_sweep', { liveIds: [...liveIds] })),
    async writeBytes(attachmentId: string, name: string, bytes: Uint8Array): Promise<string> {
      if (bytes.length > attachmentMaxBytes) throw toHostError({ code: 'too_large' });
      const written = await call('attachment_write_bytes', { attachmentId, name, bytes: Array.from(bytes) });
      if (!isObject(written) || typeof written.path !== 'string' || typeof written.sizeBytes !== 'number') {
        throw invalid('nivora-db returned an invalid written file');
      }
      if (written.path === '' || written.sizeBytes !== bytes.length) throw invalid('invalid attachment write');
      return written.path;
    },
  });
}

export type AttachmentHost = ReturnType<typeof createAttachmentHost>;
