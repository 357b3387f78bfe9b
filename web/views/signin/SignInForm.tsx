// A sign-in form without native validation; Enter in any input submits once.
import type { ReactNode } from 'react';

/** The passwords typed so far, kept by the dialog while its steps come and go. */
export type TypedPasswords = { password: string; signUp: string; confirm: string };

export function SignInForm({ onSubmit, children }: { readonly onSubmit: () => void; readonly children: ReactNode }) {
  return (
    <form className="auth-form" noValidate onSubmit={(e) => {
      e.preventDefault();
      onSubmit();
    }}>
      {children}
    </form>
  );
}
