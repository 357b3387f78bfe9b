// Gallery sections of the layered widgets and pickers, in their states, for
// end-to-end screenshots; the overlays open from buttons the tests press.
import { useState, type ReactNode } from 'react';
import { useI18n } from '../app/AppRoot';
import { Calendar } from './kit/Calendar';
import { Combobox } from './kit/Combobox';
import type { ComboChip, ComboItem } from './kit/combobox-model';
import { DateField } from './kit/DateField';
import { CalendarPopover } from './kit/CalendarPopover';
import { ListBox, Option } from './kit/ListBox';
import { Menu } from './kit/Menu';
import { MenuCascade } from './kit/MenuPopover';
import { Select } from './kit/Select';
import { TimeField } from './kit/TimeField';
import { TimeSlotPicker } from './kit/TimeSlotPicker';
import { Button } from './kit/Button';
import { OverlayOutlet } from './overlay/direction';
import { TooltipHost } from './interaction/TooltipHost';
import { galleryMenu } from './gallery-menu';
import { OverlayTriggers } from './gallery-overlays';
import { QuickAddField, QuickAddHelpPanel } from './kit/QuickAddField';


function Section({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section className="gal__panel" id={id}>
      <h2 className="gal__title">{title}</h2>
      {children}
    </section>
  );
}

const tags: ComboItem[] = [
  { id: 't1', text: 'work', selected: true },
  { id: 't2', text: 'home' },
  { id: 't3', text: 'عمل', selected: true, required: true },
  { id: 't4', text: 'errands', disabled: true },
];

function Pickers() {
  const i18n = useI18n();
  const today = '2026-03-10';
  const [due, setDue] = useState<string | null>('2026-03-18');
  const [dueOpen, setDueOpen] = useState(false);
  const [time, setTime] = useState<string | null>('09:30');
  const [slotsOpen, setSlotsOpen] = useState(false);
  const [level, setLevel] = useState('m');
  const [chips, setChips] = useState<ComboChip[]>([{ id: 't1', text: 'work' }, { id: 't3', text: 'عمل', removable: false }]);
  const levels = [{ value: 'l', label: 'imp.1' }, { value: 'm', label: 'imp.2' }, { value: 'h', label: 'imp.3', disabled: true }];
  return (
    <div className="gal__row" style={{ alignItems: 'flex-start' }}>
      <div className="col col--12">
        <DateField id="gal-date" value={due} valueText={due ? i18n.fmt.date(due, 'medium') : undefined} placeholder="date.noDate"
          aria="date.today" clear="common.remove" open={dueOpen} onOpenChange={(o) => setDueOpen(o)} onClear={() => setDue(null)} />
        <CalendarPopover anchorId="gal-date" open={dueOpen} label="date.today" value={due} today={today} autoFocus
          onPick={setDue} onOpenChange={(o) => setDueOpen(o)} />
        <DateField id="gal-date-empty" value={null} placeholder="date.noDate" aria="date.today" error />
        <TimeField value={time} onCommit={setTime} />
        <Button id="gal-slots" label={time ?? '—'} icon="field.time" onClick={() => setSlotsOpen(!slotsOpen)} />
        <TimeSlotPicker anchorId="gal-slots" open={slotsOpen} value={time} onPick={setTime} onOpenChange={(o) => setSlotsOpen(o)} />
        <Select id="gal-select" value={i18n.tt(`imp.${({ l: 1, m: 2, h: 3 } as Record<string, number>)[level] ?? 1}`)} selected={level}
          options={levels} onValueChange={setLevel} />
        <Select placeholder="date.noDate" disabled options={levels} />
        <Combobox aria="common.add" popupLabel="common.add" createLabel="common.add" items={tags} chips={chips} kind="tag"
          onRemove={(id) => setChips((c) => c.filter((x) => x.id !== id))}
          onAdd={(item) => setChips((c) => [...c, { id: item.id, text: item.text }])} />
      </div>
      <Calendar label="date.today" value="2026-03-18" today={today} onPick={() => undefined} time={<TimeField value="14:00" onCommit={() => undefined} />} />
      <ListBox id="gal-lb" label="listbox" activeId="gal-lb-1" focusable>
        <Option id="gal-lb-0" selected>{i18n.t('date.today')}</Option>
        <Option id="gal-lb-1" active>{i18n.t('date.tomorrow')}</Option>
        <Option id="gal-lb-2" disabled>{i18n.t('date.nextWeek')}</Option>
        <Option id="gal-lb-3" create>{i18n.t('common.add')}</Option>
      </ListBox>
    </div>
  );
}

function QuickAddSamples() {
  const [text, setText] = useState('Call Sam tomorrow !! #work');
  return (
    <div className="col col--12">
      <QuickAddField text={text} onTextChange={setText} targetLabel="Inbox"
        parse={{ title: 'Call Sam', tokens: [{ kind: 'due', raw: 'tomorrow', date: '2026-03-11' }, { kind: 'imp', raw: '!!', level: 'high' },
          { kind: 'tag', raw: '#work', name: 'work' }], repeated: { importance: 2, urgency: 0 } }} />
      <QuickAddField text="" fieldKey="qa" error compact />
      <QuickAddHelpPanel />
    </div>
  );
}

export function LayerGallery() {
  // Layers render into an outlet outside the panels: a panel's backdrop filter
  // would otherwise become the containing block of their fixed position.
  const [outlet, setOutlet] = useState<HTMLElement | null>(null);
  return (
    <OverlayOutlet frame={outlet}>
    <main className="gal">
      <TooltipHost />
      <Section id="gal-menus" title="Menus">
        <div className="gal__row" style={{ alignItems: 'flex-start' }}>
          <Menu items={galleryMenu} label="common.sort" />
          <MenuCascade parent={galleryMenu} sub={[{ label: 'date.today' }, { label: 'date.tomorrow' }]} />
        </div>
      </Section>
      <Section id="gal-pickers" title="Pickers">
        <Pickers />
      </Section>
      <Section id="gal-quick-add" title="Quick add">
        <QuickAddSamples />
      </Section>
      <Section id="gal-overlays" title="Dialogs, sheets and the side panel">
        <OverlayTriggers />
      </Section>
    </main>
    <div ref={setOutlet} />
    </OverlayOutlet>
  );
}
