// A titled group of settings rows, as every section page lays them out.
import { useId, type ReactNode } from 'react';
import { SectionHeader } from '../../ui/kit/structure';

type Props = { readonly title: ReactNode; readonly aside?: ReactNode; readonly rowId?: string; readonly children?: ReactNode };

export function SettingsBlock({ title, aside, rowId, children }: Props) {
  const id = useId();
  return (
    <section className="settings-section" aria-labelledby={id} data-row={rowId}>
      <SectionHeader id={id} title={title} level={2} action={aside} />
      <div className="settings-group">{children}</div>
    </section>
  );
}
