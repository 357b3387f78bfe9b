// One row of the details card: an icon and a label, then the value (under
// the label for a block row, aligned to its top for a top row).
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { classNames } from '../../ui/kit/class-names';

export type PropRowProps = {
  readonly icon: string;
  readonly label: string;
  readonly labelId?: string;
  readonly top?: boolean;
  readonly block?: boolean;
  readonly children?: ReactNode;
};

export function PropRow(p: PropRowProps) {
  const { t } = useI18n();
  return (
    <div className={classNames('prop', p.top && 'prop--top', p.block && 'prop--block')}>
      <div className="prop__label">
        <Icon name={p.icon} size="sm" />
        <span id={p.labelId}>{t(p.label)}</span>
      </div>
      <div className="prop__value">{p.children}</div>
    </div>
  );
}
