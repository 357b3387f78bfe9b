// The main window's banner and toast region, placed by the desktop shell in
// its frame while it is shown, and drawn after the window's tree otherwise
// (onboarding, the opening screen, a crash screen).
import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';

type Slots = { readonly banner: ReactNode; readonly toasts: ReactNode };

const SlotsContext = createContext<Slots>({ banner: null, toasts: null });
// Kept apart from the slots, so that taking them does not re-render the shell on every toast.
const ClaimContext = createContext<(() => () => void) | null>(null);

export function FeedbackSlots({ banner, toasts, children }: Slots & { readonly children: ReactNode }) {
  const [claims, setClaims] = useState(0);
  const claim = useCallback(() => {
    setClaims((n) => n + 1);
    return () => setClaims((n) => n - 1);
  }, []);
  const slots = useMemo(() => ({ banner, toasts }), [banner, toasts]);
  return (
    <ClaimContext value={claim}>
      <SlotsContext value={slots}>
        {children}
        {claims > 0 ? null : <>{banner}{toasts}</>}
      </SlotsContext>
    </ClaimContext>
  );
}

/** The banner in the caller's frame; while it is mounted the toasts belong to the frame's toast slot too. */
export function BannerSlot() {
  const claim = useContext(ClaimContext);
  useLayoutEffect(() => claim?.(), [claim]);
  return <>{useContext(SlotsContext).banner}</>;
}

export function ToastSlot() {
  return <>{useContext(SlotsContext).toasts}</>;
}
