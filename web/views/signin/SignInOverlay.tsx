// The window's sign-in dialog, opened by an overlay record of type "signIn".
// A record with another source or step is a new dialog with a new controller.
import { useApp } from '../../app/AppRoot';
import { signInModelFrom } from '../../accounts/sign-in-machine';
import { useUiState } from '../../ui/shell/app-hooks';
import { SignInDialog } from './SignInDialog';

export function SignInOverlay() {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  if (overlay?.type !== 'signIn') return null;
  const request = signInModelFrom(overlay);
  return <SignInDialog key={`${request.src}/${request.step ?? 'password'}`} request={request} />;
}
