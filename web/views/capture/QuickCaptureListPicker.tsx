// The list picker of quick capture: the writable lists as radio entries in
// a menu beside the list button.
import { MenuPopover } from '../../ui/kit/MenuPopover';
import type { MenuItem } from '../../ui/kit/menu-model';
import type { PickableList } from '../models/view-index';

/** What the picker shows of a list. */
export type PickerList = Pick<PickableList, 'id' | 'name' | 'slot'>;

export type QuickCaptureListPickerProps = {
  readonly lists: readonly PickerList[];
  readonly current: string | null;
  readonly onClose: () => void;
  readonly onSelect: (listId: string) => void;
};

export function QuickCaptureListPicker(p: QuickCaptureListPickerProps) {
  const items = p.lists.map((l): MenuItem => ({ label: l.name, user: true, dot: l.slot, radio: true, checked: l.id === p.current, act: 'qaSetList', arg: l.id }));
  return (
    <MenuPopover anchor="anchor-qalist" align="start" label="qa.addTo" items={items}
      onClose={(reason) => { if (reason !== 'select') p.onClose(); }}
      onSelect={(item) => { if (item.arg) p.onSelect(item.arg); }} />
  );
}
