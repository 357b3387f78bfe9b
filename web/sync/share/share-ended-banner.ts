// The banner a member sees when a share left this device: who stopped it, or
// that access was lost, and where the unsent work was kept.
import type { BannerMessage } from '../../commands/feedback-types';
import type { ShareEndedReason } from '../../sharing/share-service';
import { nameParam } from '../../sharing/share-names';
import type { ShareEndedRecord } from './share-publisher-types';

export type BannerFeedback = { banner(kind: string, message: BannerMessage): void };

export function shareEndedBannerOf(record: ShareEndedRecord, reason: ShareEndedReason): BannerMessage | null {
  if (record.title === '' && record.owner === null) return null;
  const name = nameParam(record.title);
  const kept = record.madeCopy && record.copyName !== null ? { bannerDetail: { key: 'share.endedKept', params: { copy: nameParam(record.copyName) } } } : {};
  if (reason === 'removed') return { key: 'share.endedRemoved', params: { name, ...kept } };
  const key = record.owner?.grammaticalGender === 'feminine' ? 'share.endedBanner.f' : 'share.endedBanner';
  return { key, params: { owner: nameParam(record.owner?.displayName ?? ''), name, ...kept } };
}

export function showShareEndedBanner(feedback: BannerFeedback, record: ShareEndedRecord, reason: ShareEndedReason): void {
  const message = shareEndedBannerOf(record, reason);
  if (message) feedback.banner('shareEnded', message);
}
