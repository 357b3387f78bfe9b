// The 1.x import as a runner job: the stage looks for the 1.x data again, the
// commit runs the import and fails with its status when nothing was written.
import type { AppContainer } from '../app/app';
import { createImportRunner, type ImportJob, type ImportRunner } from './import-runner';
import type { V1Detection, V1ImportResult } from './v1-import-run';

class ImportJobError extends Error {
  constructor(readonly code: string, message: string) {
    super(message);
    this.name = 'ImportJobError';
  }
}

type V1Option = { readonly detect: () => Promise<unknown>; readonly run: () => Promise<unknown> };

const isDetection = (v: unknown): v is V1Detection => typeof v === 'object' && v !== null && typeof (v as V1Detection).found === 'boolean';
const statusOf = (v: unknown): string => (typeof v === 'object' && v !== null ? String((v as V1ImportResult).status) : 'failed');

// The records are in, but a copy error left some of their files behind: said once, and kept until read.
function reportAttachments(app: Pick<AppContainer, 'feedback'>, result: unknown): void {
  const error = typeof result === 'object' && result !== null ? (result as V1ImportResult & { attachmentError?: unknown }).attachmentError : null;
  if (typeof error !== 'string') return;
  console.warn('[v1Import] attachment files were not all copied', error);
  app.feedback.toast({ tone: 'error', key: 'backup.importAttachmentsFailed' });
}

export function v1ImportJob(app: Pick<AppContainer, 'readModel' | 'feedback'>, option: V1Option): ImportJob<null> {
  return {
    async stage() {
      const found = await option.detect();
      if (!isDetection(found) || !found.found) throw new ImportJobError('not_found', 'no Nivora 1.x data');
      return null;
    },
    async commit() {
      const result = await option.run();
      const status = statusOf(result);
      if (status !== 'restored') throw new ImportJobError(status, `the 1.x import ended as ${status}`);
      reportAttachments(app, result);
      await app.readModel.committed({ entities: ['restore', 'lock'] }).catch(() => undefined);
    },
  };
}

/** Whether this device has 1.x data that the app could bring in. */
export async function hasV1Data(option: V1Option | undefined): Promise<boolean> {
  if (!option) return false;
  try {
    const found = await option.detect();
    return isDetection(found) && found.found;
  } catch {
    return false;
  }
}

/** `wrap` bounds the job, as an import without a confirmation is. */
export function v1ImportRunner(app: Pick<AppContainer, 'readModel' | 'platform' | 'feedback'>, option: V1Option, wrap = (job: ImportJob<null>) => job): ImportRunner {
  return createImportRunner({ file: 'nivora.db', job: wrap(v1ImportJob(app, option)), now: () => new Date(app.platform.clock.now()) });
}
