// The overlay records of the share dialog and its stand-alone confirmation,
// and the app as the share actions take it.
import type { AppContainer } from '../../app/app';
import type { InviteRole } from '../../sharing/share-records';

export type ShareOverlay = {
  readonly type: 'share';
  readonly arg: string;
  readonly roleMenu?: string | null;
  readonly confirm?: string | null;
  readonly create?: boolean;
  readonly uses?: number | null;
  readonly inviteEmail?: string;
  readonly inviteError?: 'invalid' | 'duplicate' | 'failed';
};
export type ShareConfirmOverlay = { readonly type: 'shareConfirm'; readonly arg: string; readonly list?: string };

export const isShareOverlay = (o: unknown): o is ShareOverlay =>
  typeof o === 'object' && o !== null && (o as { type?: unknown }).type === 'share' && typeof (o as { arg?: unknown }).arg === 'string';
export const isShareConfirmOverlay = (o: unknown): o is ShareConfirmOverlay =>
  typeof o === 'object' && o !== null && (o as { type?: unknown }).type === 'shareConfirm' && typeof (o as { arg?: unknown }).arg === 'string';

/** Changes the share dialog's own fields; nothing when another overlay took its place. */
export function patchShareOverlay(app: AppContainer, change: Partial<Omit<ShareOverlay, 'type' | 'arg'>>): void {
  const current = app.ui.get().overlay;
  if (isShareOverlay(current)) app.ui.patch({ overlay: { ...current, ...change } });
}

export const closeOverlay = (app: AppContainer) => app.ui.patch({ overlay: null });

export const roleOptionsKeys: readonly InviteRole[] = ['editor', 'viewer'];
