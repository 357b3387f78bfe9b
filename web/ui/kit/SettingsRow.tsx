// A settings row: label and description beside its controls, and its toggle form.
import { useId, type MouseEvent, type ReactNode } from 'react';
import { classNames } from './class-names';
import { SettingsRowContext } from './settings-row-context';
import { Switch } from './Switch';
import { InlineMessage } from './InlineMessage';

export type SettingsRowProps = {
  readonly label: ReactNode;
  readonly desc?: ReactNode;
  readonly stack?: boolean;
  readonly rowId?: string;
  readonly target?: boolean;
  readonly unavailable?: boolean;
  readonly sub?: boolean;
  readonly descriptionId?: string;
  readonly onRowClick?: (e: MouseEvent<HTMLDivElement>) => void;
  readonly children?: ReactNode;
};

export function SettingsRow(p: SettingsRowProps) {
  const id = useId();
  const labelId = `${id}-l`;
  const descId = p.desc ? (p.descriptionId ?? `${id}-d`) : undefined;
  const target = Boolean(p.target && p.rowId);
  return (
    <div
      className={classNames('form-row', p.stack && 'form-row--stack', target && 'is-target', p.unavailable && 'is-unavailable', p.sub && 'set-sub')}
      data-set-target={target ? '' : undefined}
      data-row={p.rowId}
      onClick={p.onRowClick}
    >
      <div className="form-row__text">
        <div className="form-row__label" id={labelId}>{p.label}</div>
        {p.desc ? <div className="form-row__desc" id={descId}>{p.desc}</div> : null}
      </div>
      <div className="row row--8">
        <SettingsRowContext.Provider value={{ labelId, descId }}>{p.children}</SettingsRowContext.Provider>
      </div>
    </div>
  );
}

export type SettingsToggleRowProps = Omit<SettingsRowProps, 'children' | 'onRowClick'> & {
  readonly checked: boolean;
  readonly onCheckedChange: (checked: boolean) => void;
  readonly disabled?: boolean;
  readonly busy?: boolean;
  readonly rowToggle?: boolean;
  readonly error?: ReactNode;
  readonly act?: string;
  readonly arg?: string;
};

export function SettingsToggleRow({ checked, onCheckedChange, disabled, busy, rowToggle, error, act, arg, ...row }: SettingsToggleRowProps) {
  const onRowClick = (e: MouseEvent<HTMLDivElement>) => {
    // The switch flips itself; a click on it must not count twice.
    if (!rowToggle || disabled || (e.target as Element).closest('.switch')) return;
    onCheckedChange(!checked);
  };
  return (
    <>
      <SettingsRow {...row} onRowClick={onRowClick}>
        <Switch checked={checked} onCheckedChange={onCheckedChange} disabled={disabled} busy={busy} act={act} arg={arg} />
      </SettingsRow>
      {error ? <InlineMessage tone="error">{error}</InlineMessage> : null}
    </>
  );
}
