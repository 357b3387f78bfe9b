// Showing a file this window saved in its folder, for the pages that just saved one.
import type { AppContainer } from '../../app/app';

/** Shows the saved file in its folder; false after the error toast when it could not. */
export async function revealAttachment(app: AppContainer, path: string): Promise<boolean> {
  try {
    await app.platform.opener.revealInFolder(path);
    return true;
  } catch {
    app.feedback.error({ key: 'admin.err.generic', group: 'desktop.reveal' });
    return false;
  }
}
