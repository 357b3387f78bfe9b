// The backup page's controller, one per window: export through the save
// dialog, choosing and checking a backup, and the confirmed restore. One
// operation at a time; a refused or restored file is dropped, a failed
// restore keeps it for "Try again".
import { createStore } from 'zustand/vanilla';
import { K } from '../core/k';
import type { AppContainer } from '../app/app';
import { buildInfo } from '../app/build/build-info';
import { backupBytes, backupFileName, buildBackup, type BackupRepos, type BackupSource } from './backup-document';
import { detectBackupFormat, valueBudgetFor } from './backup-check';
import type { RestoreFacts } from './restore-facts';
import { restoreData, type RestoreRepos, type RestoreResult } from './restore';
import type { LegacyConversion } from './legacy-export';
import { ensureDeviceId } from '../app/boot/boot-steps';
import { holdsOwnData } from '../app/boot/onboarding-gate';
import { settledRecords } from '../app/data/settled-records';
import { startV1Import } from './import-session';
import type { ImportJob } from './import-runner';

export const maxBackupBytes = K.serverRestoreBodyMaxMb * 1024 * 1024;
/** The limits a backup file is read under: whatever the export writes within the byte limit is read back. */
export const restoreLimits = { maxBytes: maxBackupBytes, maxValues: valueBudgetFor(maxBackupBytes) } as const;

export type BackupResult =
  | 'exporting' | 'exported' | 'exportFailed' | 'validating' | 'invalid' | 'tooLarge' | 'newer' | 'backupFirstFailed' | 'restoreFailed'
  | 'restoreRefused' | 'restored';

export type BackupState = {
  readonly result: BackupResult | null;
  readonly exported: { readonly name: string; readonly path: string | null } | null;
  readonly checking: string | null;
  readonly file: { readonly name: string; readonly raw: string; readonly facts: RestoreFacts } | null;
  readonly restored: { readonly count: number; readonly sharedSkipped: number } | null;
  /** The confirmed restore is being written. */
  readonly restoring: boolean;
};

export type ExportOutcome =
  | { readonly status: 'saved'; readonly name: string; readonly path: string | null; readonly bytes: number }
  | { readonly status: 'cancelled' }
  | { readonly status: 'failed'; readonly error: string };

export type RestoreOutcome =
  | { readonly status: 'restored'; readonly result: RestoreResult }
  | { readonly status: 'invalid' | 'newer' | 'tooLarge' }
  /** `lasting`: the store refused the data itself, so the same file fails the same way again. */
  | { readonly status: 'failed'; readonly error: string; readonly lasting: boolean };

export type PickedBackup = { readonly name: string; readonly bytes: Uint8Array };

/** A refusal or failure of a restore job, with the code its screen shows. */
class BackupJobError extends Error {
  constructor(readonly code: string, message: string) {
    super(message);
    this.name = 'BackupJobError';
  }
}

type SaveBackup = (name: string, bytes: Uint8Array) => Promise<{ status: 'saved'; path: string } | { status: 'cancelled' }>;
const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));
// Store refusals of the data itself: a retry of the same file meets them again.
const LASTING_CODES = new Set(['unique', 'foreign_key', 'check', 'not_null', 'constraint', 'duplicate', 'conflict', 'invalid_argument']);

export async function exportBackup(o: { repos: BackupRepos; saveBackup: SaveBackup; now: () => Date; appVersion: string; source: BackupSource }): Promise<ExportOutcome> {
  const now = o.now();
  let bytes: Uint8Array;
  try {
    bytes = backupBytes(await buildBackup(o.repos, { now: now.toISOString(), appVersion: o.appVersion, source: o.source }));
  } catch (error) {
    return { status: 'failed', error: messageOf(error) };
  }
  const name = backupFileName(now);
  try {
    const saved = await o.saveBackup(name, bytes);
    if (saved.status === 'cancelled') return { status: 'cancelled' };
    return { status: 'saved', name, path: saved.path, bytes: bytes.length };
  } catch (error) {
    return { status: 'failed', error: messageOf(error) };
  }
}

export async function restoreFromFile(o: { repos: RestoreRepos; raw: string; now: () => Date; synced: boolean; legacy?: LegacyConversion }): Promise<RestoreOutcome> {
  try {
    const result = await restoreData(o.repos, o.raw, { ...o.legacy, now: o.now().toISOString(), synced: o.synced, ...restoreLimits });
    return { status: 'restored', result };
  } catch (error) {
    const code = (error as { code?: unknown } | null)?.code;
    if (error instanceof Error && error.name === 'BackupError') {
      if (code === 'invalid' || code === 'newer') return { status: code };
      if (code === 'too_large') return { status: 'tooLarge' };
    }
    return { status: 'failed', error: messageOf(error), lasting: typeof code === 'string' && LASTING_CODES.has(code) };
  }
}

export const isTooLargeError = (e: unknown): boolean => {
  const err = e as { code?: unknown; nativeCode?: unknown } | null;
  return err?.code === 'too_large' || err?.nativeCode === 'too_large';
};

const initial: BackupState = { result: null, exported: null, checking: null, file: null, restored: null, restoring: false };
const controllers = new WeakMap<object, ReturnType<typeof createController>>();

type Repos = BackupRepos & RestoreRepos & { readonly store?: { info(): Promise<{ synced: boolean }> } };

function createController(app: AppContainer) {
  const store = createStore<BackupState>(() => initial);
  const set = (patch: Partial<BackupState>) => store.setState(patch);
  const repos = app.repos as unknown as Repos | null;
  const files = app.platform.files as unknown as {
    saveBackup?: SaveBackup;
    openBackup?: () => Promise<PickedBackup | null>;
  };
  const now = () => new Date(app.platform.clock.now());
  // Exports of earlier versions carry due instants and time totals: read in this device's zone, booked to this device.
  const legacy = (): LegacyConversion => ({ timeZone: Intl.DateTimeFormat().resolvedOptions().timeZone, deviceId: ensureDeviceId(app.platform), fallbackList: null });
  let busy = false;
  const source: BackupSource = { kind: app.source.kind, label: app.source.kind === 'server' ? app.source.url ?? app.source.id : app.source.kind };
  // Only where the platform can restore, with a store open and a way to pick the file.
  const canRestore = repos !== null && app.platform.capabilities.restore && typeof files.openBackup === 'function';

  async function synced(): Promise<boolean> {
    try {
      return (await repos?.store?.info())?.synced ?? app.source.kind !== 'device';
    } catch {
      return app.source.kind !== 'device';
    }
  }

  const closeOverlay = () => { if (!busy) app.ui.patch({ overlay: null }); };
  // Without a reading of the store, its data is taken to be the user's: the import then asks.
  const holdsData = async (): Promise<boolean> => {
    const records = await settledRecords(app.readModel);
    return records === null || holdsOwnData(records);
  };

  /** The export-first step of a replacing action: false (and the page says nothing changed) unless it saved. */
  async function exportFirst(): Promise<boolean> {
    const first = await runExport();
    if (first.status === 'saved') {
      set({ exported: { name: first.name, path: first.path } });
      return true;
    }
    app.ui.patch({ overlay: null });
    set({ result: 'backupFirstFailed' });
    return false;
  }

  const runExport = (): Promise<ExportOutcome> => (repos && files.saveBackup
    ? exportBackup({ repos, saveBackup: files.saveBackup, now, appVersion: buildInfo.version, source })
    : Promise.resolve({ status: 'failed', error: 'no open source' }));

  async function once(op: () => Promise<void>): Promise<void> {
    if (busy) return;
    busy = true;
    try {
      await op();
    } finally {
      busy = false;
    }
  }

  /** Null when the dialog was cancelled. */
  async function pickBackup(): Promise<PickedBackup | 'tooLarge' | 'failed' | null> {
    if (!canRestore || !files.openBackup) return 'failed';
    try {
      const picked = await files.openBackup();
      return picked !== null && picked.bytes.length > maxBackupBytes ? 'tooLarge' : picked;
    } catch (error) {
      return isTooLargeError(error) ? 'tooLarge' : 'failed';
    }
  }

  /** The text and what it holds; throws the refusal with its code. */
  function checkBytes(bytes: Uint8Array): { raw: string; facts: RestoreFacts } {
    if (bytes.length > maxBackupBytes) throw new BackupJobError('too_large', 'the backup file is too large');
    let raw: string;
    try {
      raw = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      throw new BackupJobError('invalid', 'the backup file is not UTF-8 text');
    }
    try {
      return { raw, facts: detectBackupFormat(raw, { ...legacy(), ...restoreLimits }).facts };
    } catch (error) {
      const code = (error as { code?: unknown }).code;
      throw new BackupJobError(code === 'newer' ? 'newer' : code === 'too_large' ? 'too_large' : 'invalid', 'the backup file was refused');
    }
  }

  function holdFile(picked: PickedBackup): void {
    set({ checking: picked.name, file: null, result: 'validating' });
    try {
      const { raw, facts } = checkBytes(picked.bytes);
      set({ checking: null, file: { name: picked.name, raw, facts }, result: null });
      app.ui.patch({ overlay: { type: 'restoreConfirm' } });
    } catch (error) {
      const code = (error as { code?: unknown }).code;
      set({ checking: null, result: code === 'newer' ? 'newer' : code === 'too_large' ? 'tooLarge' : 'invalid' });
    }
  }

  return {
    store,
    canRestore,
    exportBackup: () => once(async () => {
      const before = store.getState().result;
      set({ result: 'exporting' });
      const outcome = await runExport();
      if (outcome.status === 'saved') set({ exported: { name: outcome.name, path: outcome.path }, result: 'exported' });
      else if (outcome.status === 'cancelled') set({ result: before });
      else set({ result: 'exportFailed' });
    }),
    chooseFile: () => once(async () => {
      if (!canRestore) return;
      const picked = await pickBackup();
      if (picked === 'tooLarge' || picked === 'failed') set({ result: picked === 'tooLarge' ? 'tooLarge' : 'invalid' });
      else if (picked !== null) holdFile(picked);
    }),
    /** Picks a backup for another flow: null when cancelled. */
    pickBackup,
    /** Checks a file picked elsewhere and asks for the confirmation, as a file chosen on the page. */
    offerFile: (picked: PickedBackup) => once(async () => holdFile(picked)),
    /** The restore of a picked file as a runner job, with no confirmation of its own. */
    restoreJob: (picked: PickedBackup): ImportJob<RestoreFacts> => ({
      stage: async () => checkBytes(picked.bytes).facts,
      async commit() {
        if (!repos) throw new BackupJobError('restore_failed', 'no open source');
        const outcome = await restoreFromFile({ repos, raw: checkBytes(picked.bytes).raw, now, synced: await synced(), legacy: legacy() });
        if (outcome.status === 'restored') return void (await app.readModel.committed({ entities: ['restore', 'lock'] }).catch(() => undefined));
        if (outcome.status === 'failed') throw new BackupJobError('restore_failed', outcome.error);
        throw new BackupJobError(outcome.status === 'tooLarge' ? 'too_large' : outcome.status, 'the backup file was refused');
      },
    }),
    confirmRestore: (backupFirst: boolean) => once(async () => {
      const held = store.getState().file;
      if (!held || !repos) return;
      if (backupFirst && !(await exportFirst())) return;
      set({ restoring: true });
      const outcome = await restoreFromFile({ repos, raw: held.raw, now, synced: await synced(), legacy: legacy() });
      set({ restoring: false });
      app.ui.patch({ overlay: null });
      if (outcome.status === 'restored') {
        const { result } = outcome;
        set({ file: null, restored: { count: result.restoredBy.tasks, sharedSkipped: result.sharedSkipped }, result: 'restored' });
        await app.readModel.committed({ entities: ['restore', 'lock'] }).catch(() => undefined);
        app.feedback.toast({ tone: 'success', icon: 'data.restore', key: 'backup.restored', params: { count: result.restoredBy.tasks } });
        if (result.sharedSkipped > 0) app.feedback.toast({ tone: 'success', key: 'backup.sharedSkipped', params: { n: result.sharedSkipped } });
      } else if (outcome.status === 'failed') {
        // A lasting refusal drops the file: "Try again" would only replay it.
        set(outcome.lasting ? { file: null, result: 'restoreRefused' } : { result: 'restoreFailed' });
      } else {
        set({ file: null, result: outcome.status });
      }
    }),
    cancelRestore: closeOverlay,
    cancelImport: closeOverlay,
    /** The 1.x import replaces the store's content: asked first, unless there is nothing of the user's to lose. */
    askImport: () => once(async () => {
      if (await holdsData()) app.ui.patch({ overlay: { type: 'importConfirm' } });
      else startV1Import(app);
    }),
    confirmImport: (backupFirst: boolean) => once(async () => {
      if (backupFirst && !(await exportFirst())) return;
      app.ui.patch({ overlay: null });
      startV1Import(app);
    }),
    retryRestore: () => {
      if (busy || !store.getState().file) return;
      set({ result: null });
      app.ui.patch({ overlay: { type: 'restoreConfirm' } });
    },
  };
}

/** The window's backup controller, made on first use. */
export function backupController(app: AppContainer) {
  let c = controllers.get(app);
  if (!c) {
    c = createController(app);
    controllers.set(app, c);
  }
  return c;
}

export type BackupController = ReturnType<typeof backupController>;
