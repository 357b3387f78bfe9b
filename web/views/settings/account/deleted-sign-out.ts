// The sign-out that follows a deleted account; the data-source layer supplies it.
import type { AppContainer } from '../../../app/app';

export function deletedAccountSignOut(_app: AppContainer): (choice: 'keep' | 'remove') => Promise<void> {
  return () => Promise.reject(new Error('[sign-out] not available'));
}
