// The location step's server address: the field, "Check connection", and
// what the last check found, under the field.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { useI18n } from '../app/AppRoot';
import { Button } from '../ui/kit/Button';
import { FormField } from '../ui/kit/FormField';
import { TextField } from '../ui/kit/TextField';
import type { ServerAddressCheck, ServerCheckPhase } from './server-address-check';

const PHASE_ERRORS: Partial<Record<ServerCheckPhase, string>> = {
  empty: 'src.err.invalid', invalid: 'src.err.invalid', unreachable: 'src.err.unreachable', notNivora: 'src.err.notNivora',
};

/** `focusOnOpen`: the step opened with this row already chosen. */
export function ServerAddressField({ check, focusOnOpen }: { readonly check: ServerAddressCheck; readonly focusOnOpen: boolean }) {
  const { tt } = useI18n();
  const state = useSyncExternalStore(check.subscribe, check.get);
  const box = useRef<HTMLDivElement>(null);
  const focusFirst = useRef(focusOnOpen);
  useEffect(() => {
    if (focusFirst.current) box.current?.querySelector('input')?.focus();
  }, []);
  const error = PHASE_ERRORS[state.phase];
  const success = state.phase === 'ok' && state.version !== null ? tt('onb.server.ok', { version: `\u2066${state.version}\u2069` }) : undefined;
  return (
    <div className="onb-server col" style={{ gap: 'var(--space-8)' }} ref={box}>
      <FormField label={tt('onb.server.address')} error={error ? tt(error) : undefined} success={success} live="polite">
        <TextField value={state.address} ltr inputmode="url" icon="data.server" placeholder="https://tasks.example.org" input="onbServerAddress"
          error={Boolean(error)} onValueChange={check.setAddress} />
      </FormField>
      <div className="row row--8">
        <Button size="sm" variant="secondary" icon="sync.syncing" label={tt('onb.server.check')} act="onbServerCheck"
          loading={state.phase === 'checking'} onClick={() => void check.check()} />
        {state.phase === 'checking' ? <span className="t-caption t-secondary" role="status">{tt('source.checking')}</span> : null}
      </div>
      <p className="t-caption t-secondary">{tt('onb.server.hint')}</p>
    </div>
  );
}
