// The gallery's buttons, toggles and choice controls, each in its states.
import { useState, type ReactNode } from 'react';
import { Button, type ButtonVariant } from './kit/Button';
import { CheckField, CheckboxControl } from './kit/Checkbox';
import { ColourPicker } from './kit/ColourPicker';
import { ChipGroup, FilterChip } from './kit/FilterChip';
import { IconButton } from './kit/IconButton';
import { LevelPicker } from './kit/LevelPicker';
import { NavItem } from './kit/NavItem';
import { RadioGroup, Segmented } from './kit/ChoiceGroup';
import { SettingsRow, SettingsToggleRow } from './kit/SettingsRow';
import { Switch } from './kit/Switch';
import { TaskCheck } from './kit/TaskCheck';
import { Toolbar } from './kit/Toolbar';

export function KitPanel({ title, children }: { readonly title: string; readonly children?: ReactNode }) {
  return (
    <section className="gal__panel">
      <h2 className="gal__title">{title}</h2>
      {children}
    </section>
  );
}

export const Row = ({ children }: { readonly children?: ReactNode }) => <div className="gal__row">{children}</div>;

const variants: readonly ButtonVariant[] = ['primary', 'secondary', 'tertiary', 'danger', 'danger-subtle', 'link'];
const task = { id: 't1', title: 'خطة الإطلاق – launch plan', status: 'todo' as const };

function Buttons() {
  return (
    <KitPanel title="Buttons">
      <Row>{variants.map((v) => <Button key={v} variant={v} label={v} />)}</Row>
      <Row>
        <Button variant="primary" size="sm" icon="act.add" label="Small" />
        <Button variant="primary" size="lg" icon="act.add" label="Large" count={1280} />
        <Button busy label="Saving" />
        <Button loading label="Loading" />
        <Button disabledReason="Nothing to save" label="Disabled with reason" />
        <Button disabled label="Disabled" />
        <Button pressed label="Pressed" iconEnd="act.expand" />
      </Row>
      <Row>
        <IconButton icon="act.add" label="Add task" kbd="Mod+N" />
        <IconButton icon="act.edit" label="Edit" variant="outline" />
        <IconButton icon="act.delete" label="Delete" variant="danger" />
        <IconButton icon="act.more" label="More" pressed />
        <IconButton icon="act.undo" label="Undo" loading />
        <IconButton icon="act.redo" label="Redo" disabled />
        <Toolbar label="Formatting" overflow={{ keep: 3, more: <IconButton key="more" icon="act.more" label="More tools" /> }}>
          <IconButton icon="act.indent" label="Indent" />
          <IconButton icon="act.outdent" label="Outdent" disabled />
          <Button size="sm" label="Move" icon="act.move" />
          <Button size="sm" label="Hidden" />
        </Toolbar>
      </Row>
    </KitPanel>
  );
}

function Toggles() {
  const [seg, setSeg] = useState('list');
  const [radio, setRadio] = useState('a');
  const [slot, setSlot] = useState<string | null>('teal');
  const [levels, setLevels] = useState<number[]>([1, 3]);
  const [level, setLevel] = useState(2);
  const [on, setOn] = useState(true);
  return (
    <KitPanel title="Toggles and choices">
      <Row>
        <CheckboxControl defaultState={false} label="Off" />
        <CheckboxControl defaultState label="On" />
        <CheckboxControl defaultState="mixed" label="Mixed" />
        <CheckboxControl defaultState label="Error" error />
        <CheckboxControl defaultState label="Disabled" disabled />
        <CheckField label="Remember this device" hint="Skip the code next time" state={on} onToggle={setOn} />
        <Switch label="On" defaultChecked />
        <Switch label="Off" />
        <Switch label="Busy" defaultChecked busy />
        <Switch label="Disabled" disabled />
      </Row>
      <SettingsToggleRow label="Sounds" desc="Play a sound when a task is done" checked={on} onCheckedChange={setOn} rowToggle />
      <SettingsRow label="Unavailable row" desc="Needs an account" unavailable><Switch /></SettingsRow>
      <Row>
        <Segmented label="View" value={seg} onValueChange={setSeg} options={[
          { value: 'list', label: 'List', icon: 'obj.list' },
          { value: 'board', label: 'Board', icon: 'nav.board', disabled: true },
          { value: 'cal', label: 'Calendar', icon: 'nav.calendar' },
        ]} />
        <Segmented size="sm" label="Density" defaultValue="a" options={[{ value: 'a', label: 'Comfortable' }, { value: 'b', label: 'Compact' }]} />
      </Row>
      <Row>
        <RadioGroup label="Start" value={radio} onValueChange={setRadio} options={[{ value: 'a', label: 'Today' }, { value: 'b', label: 'Upcoming' }, { value: 'c', label: 'Off', disabled: true }]} />
        <RadioGroup layout="card" label="Plan" defaultValue="x" options={[
          { value: 'x', label: 'Local', icon: 'data.device', desc: 'Stays on this computer' },
          { value: 'y', label: 'Synced', icon: 'data.online', desc: 'On every device' },
        ]} />
      </Row>
      <Row>
        <ChipGroup label="When" mode="single" defaultValue="today">
          <FilterChip label="Today" arg="today" count={3} />
          <FilterChip label="This week" arg="week" />
          <FilterChip label="Later" arg="later" disabled />
        </ChipGroup>
        <ChipGroup label="Lists">
          <FilterChip label="Home" dot="green" on />
          <FilterChip label="Work" dot="blue" icon="obj.list" />
          <FilterChip label="M" weekday aria="Monday" on />
        </ChipGroup>
      </Row>
      <Row>
        <ColourPicker value={slot} onValueChange={setSlot} none />
        <LevelPicker kind="imp" value={level} onValueChange={setLevel} />
        <LevelPicker kind="urg" multiple value={levels} onValueChange={setLevels} />
      </Row>
      <Row>
        <NavItem icon="nav.upcoming" labelKey="nav.upcoming" current end={<span className="count">4</span>} />
        <NavItem icon="nav.calendar" labelKey="nav.calendar" />
        <NavItem icon="nav.board" labelKey="nav.board" disabled />
        <NavItem icon="nav.settings" labelKey="nav.settings" iconOnly />
      </Row>
      <Row>
        <TaskCheck task={task} />
        <TaskCheck task={{ ...task, status: 'in_progress' }} />
        <TaskCheck task={{ ...task, status: 'done' }} />
        <TaskCheck task={task} progress={{ done: 2, total: 5 }} />
        <TaskCheck task={task} progress={{ done: 3, total: 3 }} manual />
        <TaskCheck task={task} size="sm" />
      </Row>
    </KitPanel>
  );
}

export function ControlsGallery() {
  return (
    <>
      <Buttons />
      <Toggles />
    </>
  );
}
