// E-mail addresses, device and passkey names and codes read left to right,
// even inside Arabic sentences.
import type { ReactNode } from 'react';

export function Ltr({ children }: { readonly children?: ReactNode }) {
  return <bdi className="ltr" dir="ltr">{children}</bdi>;
}
