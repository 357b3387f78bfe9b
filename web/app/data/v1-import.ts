// What the import of a 1.x data folder works with: the plugin's probe and
// copies of the 1.x store, a read-only executor on the copy, and the
// window's own store. Every answer from the host is checked here, so the
// import itself only ever sees well-formed values.
import { hostSqlExecutor, type Invoke, type SqlExecutor } from '../../store/executor';
import { dbErrorOf, hostError } from '../bridge/host-errors';

export type V1Store = { readonly path: string; readonly sizeBytes: number; readonly modifiedAt: number };
export type V1Copy = { readonly tempDir: string; readonly dbPath: string; readonly walCopied: boolean; readonly attempts: number };
export type V1AttachmentCopy = { readonly copied: readonly string[]; readonly missing: readonly string[] };

export type V1ImportWiring<Repos> = {
  /** The 1.x store, or null when this device has none. */
  readonly probe: () => Promise<V1Store | null>;
  /** A settled copy of the 1.x store in a fresh temporary folder. */
  readonly copy: () => Promise<V1Copy>;
  readonly openReadOnly: (path: string) => SqlExecutor;
  readonly copyAttachments: (names: readonly string[]) => Promise<V1AttachmentCopy>;
  readonly attachmentDir: () => Promise<string>;
  readonly removeTemp: (tempDir: string) => Promise<void>;
  readonly repos: Repos;
  readonly now: () => string;
  /** Imported rows count as not yet synced. */
  readonly synced: false;
  readonly timeZone: string;
  readonly deviceId: string;
  readonly fallbackList: null;
};

/** The import's own steps, which the wiring is handed to. */
export type V1Importer<Repos, Detection, Status> = {
  readonly detectV1Store: (probe: V1ImportWiring<Repos>['probe']) => Promise<Detection>;
  /** Reads the shape of the copied 1.x store. */
  readonly readLegacyStore: (executor: SqlExecutor, exportedAt: string) => Promise<unknown>;
  readonly runV1Import: (wiring: V1ImportRun<Repos>) => Promise<Status>;
};

export type V1ImportRun<Repos> = V1ImportWiring<Repos> & { readonly readShape: (executor: SqlExecutor, exportedAt: string) => Promise<unknown> };

/** The app object's `v1Import` option. */
export type V1ImportOption<Repos = unknown, Detection = unknown, Status = unknown> = {
  readonly wiring: V1ImportRun<Repos>;
  readonly detect: () => Promise<Detection>;
  readonly run: () => Promise<Status>;
};

const invalid = (what: string) => hostError('internal', `nivora-db returned an invalid ${what}`);

const isRecord = (v: unknown): v is Readonly<Record<string, unknown>> => typeof v === 'object' && v !== null && !Array.isArray(v);
const isFiniteNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

function text(record: Readonly<Record<string, unknown>>, key: string): string {
  const v = record[key];
  if (typeof v !== 'string') throw invalid(key);
  return v;
}

function finite(record: Readonly<Record<string, unknown>>, key: string): number {
  const v = record[key];
  if (!isFiniteNumber(v)) throw invalid(key);
  return v;
}

function names(value: unknown): string[] {
  if (!Array.isArray(value)) throw hostError('internal', 'nivora-db returned an invalid attachment list');
  return value.map((name: unknown) => {
    if (typeof name !== 'string') throw invalid('attachment name');
    return name;
  });
}

export function readV1Store(answer: unknown): V1Store | null {
  if (answer === null) return null;
  if (!isRecord(answer)) throw invalid('v1 store');
  return { path: text(answer, 'path'), sizeBytes: finite(answer, 'sizeBytes'), modifiedAt: finite(answer, 'modifiedAt') };
}

export function readV1Copy(answer: unknown): V1Copy {
  if (!isRecord(answer)) throw invalid('v1 copy');
  return {
    tempDir: text(answer, 'tempDir'),
    dbPath: text(answer, 'dbPath'),
    walCopied: answer.walCopied === true,
    attempts: finite(answer, 'attempts'),
  };
}

export function readV1AttachmentCopy(answer: unknown): V1AttachmentCopy {
  if (!isRecord(answer)) throw invalid('v1 attachment copy');
  return { copied: names(answer.copied), missing: names(answer.missing) };
}

export type V1WiringEnv<Repos> = {
  readonly invoke: Invoke;
  readonly repos: Repos;
  readonly clock: { now(): Date };
  readonly deviceId: string;
  readonly timeZone?: string;
};

const deviceTimeZone = () => Intl.DateTimeFormat().resolvedOptions().timeZone;

export function createV1ImportWiring<Repos>({ invoke, repos, clock, deviceId, timeZone = deviceTimeZone() }: V1WiringEnv<Repos>): V1ImportWiring<Repos> {
  const call = async (cmd: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    try {
      return await invoke(`plugin:nivora-db|${cmd}`, args);
    } catch (error) {
      throw dbErrorOf(error);
    }
  };
  return {
    probe: async () => readV1Store(await call('probe_v1_store')),
    copy: async () => readV1Copy(await call('copy_file')),
    openReadOnly: (path) => hostSqlExecutor(path, { invoke, readOnly: true }),
    copyAttachments: async (list) => readV1AttachmentCopy(await call('copy_v1_attachments', { names: [...list] })),
    attachmentDir: async () => {
      const path = await call('path_of', { name: 'attachments' });
      if (typeof path !== 'string') throw invalid('path');
      return path;
    },
    removeTemp: async (tempDir) => void (await call('remove_temp', { tempDir })),
    repos,
    now: () => clock.now().toISOString(),
    synced: false,
    timeZone,
    deviceId,
    fallbackList: null,
  };
}

const notYet = () => Promise.reject(hostError('unsupported', 'the 1.x import is not available yet'));

/** The importer when a boot is given none (the page entry gives the real one): every step refuses. */
export const pendingV1Importer: V1Importer<unknown, never, never> = {
  detectV1Store: notYet,
  readLegacyStore: notYet,
  runV1Import: notYet,
};

export function v1ImportOption<Repos, Detection, Status>(
  hostWiring: V1ImportWiring<Repos>,
  importer: V1Importer<Repos, Detection, Status>,
): V1ImportOption<Repos, Detection, Status> {
  const wiring: V1ImportRun<Repos> = { ...hostWiring, readShape: importer.readLegacyStore };
  return {
    wiring,
    detect: () => importer.detectV1Store(wiring.probe),
    run: () => importer.runV1Import(wiring),
  };
}
