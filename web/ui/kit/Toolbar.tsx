// A row of buttons with one tab stop; arrows move along it, skipping blocked ones.
import { Children, useRef, type ReactNode } from 'react';
import { useDomRoving } from './dom-roving';

export type ToolbarProps = {
  /** Already translated. */
  readonly label: string;
  readonly children?: ReactNode;
  readonly overflow?: { readonly keep: number; readonly more: ReactNode };
  readonly cls?: string;
};

const TOOL_SELECTOR = ':is(button, a).btn, button.icon-btn';

export function Toolbar({ label, children, overflow, cls }: ToolbarProps) {
  const ref = useRef<HTMLDivElement>(null);
  const roving = useDomRoving(ref, { selector: TOOL_SELECTOR });
  const all = Children.toArray(children);
  const shown = overflow && all.length > overflow.keep ? [...all.slice(0, overflow.keep), overflow.more] : all;
  return (
    <div ref={ref} className={cls ? `toolbar ${cls}` : 'toolbar'} role="toolbar" aria-label={label} onKeyDown={roving.onKeyDown} onFocus={roving.onFocus}>
      {shown}
    </div>
  );
}
