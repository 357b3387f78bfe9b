// A titled group of settings rows, as the section pages lay them out.
import { useId, type ReactNode } from 'react';

type Props = { readonly title: ReactNode; readonly rowId?: string; readonly children?: ReactNode };

export function SettingsBlock({ title, rowId, children }: Props) {
  const id = useId();
  return (
    <section className="settings-section" aria-labelledby={id} data-row={rowId}>
      <h2 id={id} className="set-head t-heading">{title}</h2>
      <div className="settings-group">{children}</div>
    </section>
  );
}
