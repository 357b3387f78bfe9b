import { describe, expect, it, vi } from 'vitest';
import { v1ImportJob } from './v1-import-job';

const attachments = { copied: [], missing: ['a1-plan.pdf'] };

function jobWith(attachmentError: string | null) {
  const toast = vi.fn(() => 'toast-1');
  const app = { readModel: { committed: vi.fn(async () => undefined) }, feedback: { toast } };
  const option = {
    detect: async () => ({ found: true, store: null, error: null }),
    run: async () => ({ status: 'restored', restored: 3, tombstoned: 0, attachments, attachmentError }),
  };
  return { job: v1ImportJob(app as never, option), toast };
}

describe('the 1.x import job', () => {
  // The records are written either way; only a copy error is worth the user's attention.
  it.each([
    ['a copy error', 'disk full', 1],
    ['every file copied', null, 0],
  ])('reports %s once', async (_label, attachmentError, toasts) => {
    const { job, toast } = jobWith(attachmentError);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await job.commit(null);
    expect(toast).toHaveBeenCalledTimes(toasts);
    if (toasts) expect(toast).toHaveBeenCalledWith({ tone: 'error', key: 'backup.importAttachmentsFailed' });
  });
});
