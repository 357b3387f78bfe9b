// One titled block of a settings page: a heading (with an optional caption)
// over its rows; a row id makes the whole block a target.
import type { ReactNode } from 'react';
import { useSettingsTarget } from './settings-target';

export type SettingsBlockProps = {
  readonly id: string;
  /** Already translated. */
  readonly title: string;
  readonly caption?: string;
  readonly rowId?: string;
  readonly children?: ReactNode;
};

export function SettingsBlock(p: SettingsBlockProps) {
  const target = useSettingsTarget();
  const headId = `set-${p.id}-h`;
  const cls = p.rowId !== undefined && target === p.rowId ? 'settings-section is-target' : 'settings-section';
  return (
    <section className={cls} data-row={p.rowId} aria-labelledby={headId}>
      <div className="set-head">
        <h2 id={headId} className="t-heading">{p.title}</h2>
        {p.caption ? <span className="t-caption t-secondary">{p.caption}</span> : null}
      </div>
      {p.children}
    </section>
  );
}
