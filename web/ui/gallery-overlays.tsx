// Buttons that open each modal layer of the kit, for end-to-end runs.
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { useOverlayOutlet } from './overlay/direction';
import { useI18n } from '../app/AppRoot';
import { ActionSheet } from './kit/ActionSheet';
import { Button } from './kit/Button';
import { ConfirmDialog } from './kit/ConfirmDialog';
import { DateField } from './kit/DateField';
import { CalendarPopover } from './kit/CalendarPopover';
import { Dialog } from './kit/Dialog';
import { FormActions } from './kit/FormActions';
import { MenuPopover } from './kit/MenuPopover';
import { Select } from './kit/Select';
import { SidePanel } from './kit/SidePanel';
import { galleryMenu } from './gallery-menu';

type Open = 'menu' | 'dialog' | 'confirm' | 'busy' | 'sheet' | 'panel' | null;

function FormDialog({ onClose }: { onClose: () => void }) {
  const i18n = useI18n();
  const [due, setDue] = useState<string | null>(null);
  const [calOpen, setCalOpen] = useState(false);
  const [pick, setPick] = useState('a');
  return (
    <Dialog title="common.add" desc="del.permanent" icon="act.add" onClose={onClose} onSubmit={onClose}
      body={
        <div className="col col--12">
          <label className="input"><input id="gal-dlg-name" aria-label={i18n.tt('common.add')} defaultValue="Write report" /></label>
          <DateField id="gal-dlg-date" value={due} valueText={due ?? undefined} placeholder="date.noDate" aria="date.today"
            open={calOpen} onOpenChange={setCalOpen} />
          <CalendarPopover child anchorId="gal-dlg-date" open={calOpen} label="date.today" value={due} today="2026-03-10"
            autoFocus onPick={setDue} onOpenChange={setCalOpen} />
          <Select id="gal-dlg-select" value={pick === 'a' ? i18n.tt('date.today') : i18n.tt('date.tomorrow')} selected={pick} child
            options={[{ value: 'a', label: 'date.today' }, { value: 'b', label: 'date.tomorrow' }]} onValueChange={setPick} />
        </div>
      }
      footer={<FormActions secondary={<Button label={i18n.t('common.cancel')} onClick={onClose} />}
        primary={<Button label={i18n.t('common.add')} variant="primary" onClick={onClose} />} />} />
  );
}

export function OverlayTriggers() {
  const i18n = useI18n();
  const [open, setOpen] = useState<Open>(null);
  const outlet = useOverlayOutlet();
  const close = () => setOpen(null);
  const trigger = (id: Open & string, label: string) => (
    <Button id={`gal-open-${id}`} label={label} popup={id === 'menu' ? 'menu' : 'dialog'} onClick={() => setOpen(id)} />
  );
  return (
    <div className="gal__row">
      {trigger('menu', 'Menu')}
      {trigger('dialog', 'Dialog')}
      {trigger('confirm', 'Confirm')}
      {trigger('busy', 'Busy confirm')}
      {trigger('sheet', 'Action sheet')}
      {trigger('panel', 'Side panel')}
      <MenuPopover anchor="gal-open-menu" open={open === 'menu'} items={galleryMenu} onClose={close} />
      {open === 'dialog' ? <FormDialog onClose={close} /> : null}
      <ConfirmDialog open={open === 'confirm' || open === 'busy'} busy={open === 'busy'} title="common.delete" confirmLabel="common.delete"
        busyLabel="common.delete" error={open === 'confirm' ? 'common.close' : undefined}
        consequences={[{ text: 'date.today', kept: true }, { text: 'date.tomorrow' }]} onCancel={close} onConfirm={close} />
      <ActionSheet open={open === 'sheet'} title="common.add" onClose={close}
        items={[{ label: 'common.add', icon: 'act.add' }, { label: 'date.today', icon: 'field.due', sub: 'date.allDayNote' }, '-',
          { label: 'common.delete', icon: 'act.delete', danger: true }, { label: 'common.remove', disabled: true }]} />
      {open === 'panel' && outlet ? createPortal(
        <SidePanel label="panel.resize" narrow onClose={close}>
          <div className="col col--12 gal__panel-body">
            <h2 className="gal__title">{i18n.t('common.add')}</h2>
            <label className="input"><input id="gal-panel-field" aria-label={i18n.tt('common.add')} /></label>
          </div>
        </SidePanel>, outlet,
      ) : null}
    </div>
  );
}
