// Key caps of a shortcut in the platform's style, one "kbd" per key.
import { Fragment } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useKeycapEnv } from './env';

export type KeycapsProps = {
  readonly combo: string | readonly string[];
  /** A shortcut of one plain key, hidden while single-key shortcuts are off. */
  readonly singleKey?: boolean;
};

const isTouch = () => typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;

function Combo({ combo }: { readonly combo: string }) {
  const { keycaps, tt } = useI18n();
  const { os } = useKeycapEnv();
  const steps = keycaps(combo, os);
  return (
    <span className="kbd-combo">
      {steps.map((keys, i) => (
        <Fragment key={i}>
          {i > 0 ? <span className="kbd-then">{tt('keys.then')}</span> : null}
          {keys.map((k, j) => <kbd key={j} className="kbd">{k}</kbd>)}
        </Fragment>
      ))}
    </span>
  );
}

export function Keycaps({ combo, singleKey }: KeycapsProps) {
  const { tt } = useI18n();
  const env = useKeycapEnv();
  const combos = (typeof combo === 'string' ? [combo] : combo).filter((c) => c.trim() !== '');
  if (combos.length === 0 || (singleKey && env.singleKeysOff) || (!env.showOnTouch && isTouch())) return null;
  if (combos.length === 1) return <Combo combo={combos[0] as string} />;
  return (
    <span className="kbd-list">
      {combos.map((c, i) => (
        <Fragment key={c}>
          {i > 0 ? <span className="t-caption"> {tt('common.or')} </span> : null}
          <Combo combo={c} />
        </Fragment>
      ))}
    </span>
  );
}
