// The main window's sign-out overlay: a fresh dialog for each set of counts.
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { SignOutDialog } from './SignOutDialog';

export function SignOutOverlayBody() {
  const app = useApp();
  const overlay = useUiState(app).overlay as { type?: unknown; pending?: unknown; failed?: unknown } | null;
  if (overlay?.type !== 'signOut') return null;
  return <SignOutDialog key={`${String(overlay.pending)}/${String(overlay.failed)}`} overlay={overlay} />;
}
