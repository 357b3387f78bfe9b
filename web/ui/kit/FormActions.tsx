// A form's footer with its placement rules, and the kept-and-lost list of a confirmation.
import { Children, Fragment, createContext, isValidElement, useContext, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';

const variantOf = (node: ReactNode): string | undefined =>
  isValidElement<{ variant?: string }>(node) ? node.props.variant : undefined;

// Fragments count as their children, so a slot of <>…</> is checked too.
function flat(slot: ReactNode): ReactNode[] {
  return Children.toArray(slot).flatMap((node) =>
    isValidElement<{ children?: ReactNode }>(node) && node.type === Fragment ? flat(node.props.children) : [node]);
}

const variants = (slot: ReactNode) => flat(slot).map(variantOf);
const strong = (v: string | undefined) => v === 'primary' || v === 'danger';

export const ONE_PRIMARY = 'FormActions: one primary per form, in the primary slot (REQ-FBK-062, J-29)';
export const DESTRUCTIVE_START = 'FormActions: a destructive action inside a form goes to the start group (J-29)';

/** The placement mistake of a footer's slots, or null. */
export function formActionsMistake(start: ReactNode, secondary: ReactNode, primary: ReactNode): string | null {
  const main = variants(primary);
  const others = [...variants(start), ...variants(secondary)];
  if (main.filter(strong).length > 1 || others.some(strong)) return ONE_PRIMARY;
  if ([...variants(secondary), ...main].includes('danger-subtle')) return DESTRUCTIVE_START;
  return null;
}

export type FormActionsProps = { readonly start?: ReactNode; readonly secondary?: ReactNode; readonly primary?: ReactNode };

export function FormActions({ start, secondary, primary }: FormActionsProps) {
  const mistake = formActionsMistake(start, secondary, primary);
  // A misplaced primary is a programming error, caught in development and tests.
  if (mistake) throw new Error(mistake);
  return (
    <div className="form-actions">
      <div className="form-actions__start">{start}</div>
      {secondary}
      {primary}
    </div>
  );
}

/** The id an alert dialog gives its consequence list, for its description. */
export const ConsequenceIdContext = createContext<string | undefined>(undefined);

/** `text` is a message key, looked up with `params`. */
export type Consequence = { readonly text: string; readonly params?: Readonly<Record<string, unknown>>; readonly kept?: boolean };

export function ConsequenceList({ items }: { readonly items: readonly Consequence[] }) {
  const { t } = useI18n();
  const id = useContext(ConsequenceIdContext);
  return (
    <ul className="consequences" id={id}>
      {items.map((c) => (
        <li key={`${c.text}:${JSON.stringify(c.params ?? {})}`} className={c.kept ? 'is-kept consequences__kept' : 'is-lost consequences__lost'}>
          <Icon name={c.kept ? 'fb.success' : 'act.delete'} size="sm" />
          <span>{t(c.text, c.params)}</span>
        </li>
      ))}
    </ul>
  );
}
