// Banners, section errors and the window error: the feedback that stays in
// place until its condition clears.
import type { FeedbackCore } from './feedback-state';
import type { BannerMessage, BannerRecord, SectionError } from './feedback-types';

export function setBanner(core: FeedbackCore, kind: string, message: BannerMessage): void {
  const record: BannerRecord = { ...message, kind, params: message.params ?? {}, action: message.action ?? null };
  core.store.setState({ banners: [...core.store.getState().banners.filter((b) => b.kind !== kind), record] });
  core.host?.banner(record);
}

export function clearBanner(core: FeedbackCore, kind: string): void {
  core.store.setState({ banners: core.store.getState().banners.filter((b) => b.kind !== kind) });
  core.host?.clearBanner(kind);
}

export function setSectionError(core: FeedbackCore, sectionId: string, retry: (() => void) | null, details: string | null): void {
  const section: SectionError = { sectionId, titleKey: 'crash.section', bodyKey: 'crash.sectionBody', retry, details };
  core.store.setState({ sections: { ...core.store.getState().sections, [sectionId]: section } });
}

export function clearSection(core: FeedbackCore, sectionId: string): void {
  const { [sectionId]: _gone, ...rest } = core.store.getState().sections;
  core.store.setState({ sections: rest });
}

export function setWindowError(core: FeedbackCore, details: string | null): void {
  core.store.setState({ windowError: { titleKey: 'crash.title', bodyKey: 'crash.body', details } });
}
