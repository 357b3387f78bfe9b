// The setup dialog's enrolment: asked each time the dialog arrives at the
// first step; an answer that comes after the dialog left that step, or after
// a newer pass began, is dropped.
import { useEffect, useRef, useState } from 'react';
import type { SetupStep, TotpEnrolment, TwoStepStore } from './two-step-store';

export type Enrolment = TotpEnrolment & { readonly failed: boolean };

export function useEnrolment(store: TwoStepStore, step: SetupStep): Enrolment {
  const [state, setState] = useState<Enrolment>({ secret: '', uri: '', failed: false });
  const pass = useRef(0);
  useEffect(() => {
    if (step !== 'qr') return;
    const mine = ++pass.current;
    setState((s) => ({ ...s, failed: false }));
    void store.enrollTotp().then((result) => {
      if (pass.current !== mine) return;
      setState((s) => (result.ok ? { ...result.value, failed: false } : { ...s, failed: true }));
    });
    // Leaving the step (or the dialog) makes this pass stale.
    return () => {
      if (pass.current === mine) pass.current++;
    };
  }, [store, step]);
  return state;
}
