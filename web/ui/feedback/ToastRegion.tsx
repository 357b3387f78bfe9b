// The region of a window's toasts, opening with its two live regions.
import { forwardRef, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';

export const ToastRegion = forwardRef<HTMLDivElement, { readonly children?: ReactNode }>(function ToastRegion({ children }, ref) {
  const { tt } = useI18n();
  return (
    <div ref={ref} className="toast-region" role="region" aria-label={tt('toast.region')}>
      <div className="sr-only" aria-live="polite" aria-atomic="true" />
      <div className="sr-only" aria-live="assertive" aria-atomic="true" />
      {children}
    </div>
  );
});
