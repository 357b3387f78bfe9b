// An on/off switch; inside a settings row it is named by the row.
import { useState } from 'react';
import { useSettingsRow } from './settings-row-context';

export type SwitchProps = {
  readonly checked?: boolean;
  readonly defaultChecked?: boolean;
  readonly onCheckedChange?: (checked: boolean) => void;
  /** Already translated. */
  readonly label?: string;
  readonly disabled?: boolean;
  readonly busy?: boolean;
  readonly act?: string;
  readonly arg?: string;
  readonly describedBy?: string;
  readonly id?: string;
};

export function Switch(p: SwitchProps) {
  const row = useSettingsRow();
  const [own, setOwn] = useState(p.defaultChecked ?? false);
  const controlled = p.checked !== undefined;
  const on = controlled ? Boolean(p.checked) : own;
  const described = [row?.descId, p.describedBy].filter(Boolean).join(' ');
  return (
    <button
      type="button"
      id={p.id}
      className="switch"
      role="switch"
      aria-checked={on ? 'true' : 'false'}
      aria-disabled={p.disabled ? 'true' : undefined}
      aria-busy={p.busy ? 'true' : undefined}
      aria-label={p.label}
      aria-labelledby={p.label ? undefined : row?.labelId}
      aria-describedby={described || undefined}
      data-act={p.act}
      data-arg={p.arg}
      onClick={() => {
        if (p.disabled) return;
        if (!controlled) setOwn(!on);
        p.onCheckedChange?.(!on);
      }}
    />
  );
}
