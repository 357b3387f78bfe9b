// A translated text with a shortcut drawn as key caps where its placeholder stands.
import type { ReactNode } from 'react';
import { Keycaps } from '../../ui/kit/Keycaps';

type Tt = (key: string, params?: Readonly<Record<string, string | number>>) => string;
const MARK = '\u0000';

export function withKeycaps(tt: Tt, key: string, param: string, combo: string): ReactNode {
  const [before, after] = tt(key, { [param]: MARK }).split(MARK);
  return <>{before}<Keycaps combo={combo} />{after}</>;
}
