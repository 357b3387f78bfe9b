// A decorative busy mark; the control or region around it says what is busy.
import { classNames } from './class-names';

export function Spinner({ size }: { readonly size?: 'sm' | 'md' | 'lg' }) {
  return <span className={classNames('spinner', size && size !== 'md' && `spinner--${size}`)} aria-hidden="true" />;
}
