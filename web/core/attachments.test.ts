import { describe, expect, it } from 'vitest';
import { attachmentFileState, attachmentMaxBytes, mayDeleteLocalFile, planAddAttachment, planRemoveAttachment, type AttachmentRow, type NewAttachment } from './attachments';

const NOW = '2025-03-10T09:00:00.000Z';
const ids = { next: (prefix: string) => `${prefix}_1` };

function makeFile(over: Partial<NewAttachment> = {}): NewAttachment {
  return { taskId: 'task_1', name: 'plan.pdf', sizeBytes: 1000, mime: 'application/pdf', addedBy: null, localPath: '/data/attachments/att_1-plan.pdf', ...over };
}

function makeAttachment(over: Partial<AttachmentRow> = {}): AttachmentRow {
  return { id: 'att_1', taskId: 'task_1', deletedAt: null, localPath: '/data/attachments/att_1-plan.pdf', ...over };
}

describe('planAddAttachment', () => {
  it.each([
    ['exactly 25 MiB', 25 * 1024 * 1024, true],
    ['one byte more', 25 * 1024 * 1024 + 1, false],
    ['an unknown size', null, true],
  ])('sizes %s', (_label, sizeBytes, ok) => {
    expect(planAddAttachment(makeFile({ sizeBytes }), { attachments: true }, NOW, ids).ok).toBe(ok);
  });

  it('reports a size over the limit as tooLarge', () => {
    expect(planAddAttachment(makeFile({ sizeBytes: attachmentMaxBytes + 1 }), { attachments: true }, NOW, ids)).toEqual({ ok: false, reason: 'tooLarge' });
  });

  it('refuses without the attachments capability', () => {
    expect(planAddAttachment(makeFile(), { attachments: false }, NOW, ids)).toEqual({ ok: false, reason: 'notSupported' });
  });

  it('inserts the row under a new id', () => {
    expect(planAddAttachment(makeFile(), { attachments: true }, NOW, ids)).toEqual({
      ok: true,
      attachmentId: 'att_1',
      writes: [{ kind: 'attachment.insert', row: { ...makeFile(), id: 'att_1', createdAt: NOW } }],
    });
  });
});

describe('planRemoveAttachment', () => {
  it('removes the file record and file only when the undo window expires', () => {
    expect(planRemoveAttachment(makeAttachment(), NOW)).toEqual({
      writes: [{ kind: 'attachment.tombstone', id: 'att_1' }],
      undo: { writes: [{ kind: 'attachment.untombstone', id: 'att_1', stamp: NOW }] },
      onExpire: { writes: [{ kind: 'attachmentFile.remove', attachmentId: 'att_1' }], removeFiles: ['/data/attachments/att_1-plan.pdf'] },
    });
  });

  it('deletes no file when no local path is known', () => {
    expect(planRemoveAttachment(makeAttachment({ localPath: null }), NOW).onExpire.removeFiles).toEqual([]);
  });
});

describe('mayDeleteLocalFile', () => {
  const deletedAt = '2025-03-10T09:00:00.000Z';
  it.each([
    ['live attachment', makeAttachment(), '2025-03-10T10:00:00.000Z', false, false],
    ['undo still pending', makeAttachment({ deletedAt }), '2025-03-10T10:00:00.000Z', true, false],
    ['undo window not over', makeAttachment({ deletedAt }), '2025-03-10T09:00:07.999Z', false, false],
    ['undo window just over', makeAttachment({ deletedAt }), '2025-03-10T09:00:08.000Z', false, true],
    ['unreadable tombstone stamp', makeAttachment({ deletedAt: 'yesterday' }), '2025-03-10T10:00:00.000Z', false, false],
  ])('answers for a %s', (_label, attachment, now, undoPending, allowed) => {
    expect(mayDeleteLocalFile(attachment, now, undoPending)).toBe(allowed);
  });
});

describe('attachmentFileState', () => {
  it.each([
    ['a readable known file', makeAttachment(), true, 'present'],
    ['an unreadable file', makeAttachment(), false, 'missing'],
    ['no local path', makeAttachment({ localPath: null }), true, 'missing'],
  ])('is %s', (_label, attachment, readable, state) => {
    expect(attachmentFileState(attachment, readable)).toBe(state);
  });
});
