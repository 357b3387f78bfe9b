// The gallery's display widgets, each in its states.
import { useState } from 'react';
import { KitPanel, Row } from './gallery-controls';
import { Avatar, AvatarGroup } from './kit/Avatar';
import { Badge, ColourDot, CountBadge, PriorityBadge, UserText } from './kit/badges';
import { BarChart } from './kit/BarChart';
import { Button } from './kit/Button';
import { ListItem } from './kit/ListItem';
import { ProgressBar } from './kit/ProgressBar';
import { ProgressRing, RingWrap, Stat } from './kit/ProgressRing';
import { SkeletonRows } from './kit/Skeleton';
import { Spinner } from './kit/Spinner';
import { Card, Disclosure, EmptyState, SectionHeader } from './kit/structure';
import { HeadsGallery } from './gallery-heads';
import { Icon } from './icon';

const bidiName = 'نورة \u202Eevil\u202C Smith';
const week = ['Sat', 'Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri'].map((label, i) => ({ label, v: [2, 5, 0, 7, 3, 9, 4][i], tick: i % 2 === 0 ? label : undefined, today: i === 5 }));

function Marks() {
  return (
    <KitPanel title="Badges, people and progress">
      <Row>
        <CountBadge n={3} />
        <CountBadge n={42} tone="accent" />
        <CountBadge n={120} tone="danger" sr="120 overdue" />
        {(['red', 'green', 'blue', 'purple'] as const).map((s) => <ColourDot key={s} slot={s} />)}
        {(['accent', 'success', 'warning', 'danger', 'info', 'solid-accent'] as const).map((t) => <Badge key={t} tone={t}>{t}</Badge>)}
        <Badge outline icon="obj.tag" remove="Remove tag">{bidiName}</Badge>
        <Badge size="md" dot="orange">Medium</Badge>
      </Row>
      <Row>
        {(['do', 'schedule', 'delegate', 'drop', 'none'] as const).map((q) => <PriorityBadge key={q} q={q} pill />)}
        {(['do', 'schedule', 'delegate', 'drop'] as const).map((q) => <PriorityBadge key={q} q={q} />)}
        <PriorityBadge q="do" label />
      </Row>
      <Row>
        <Avatar person={{ name: 'Ada Lovelace', slot: 'indigo' }} />
        <Avatar person={{ name: 'علي حسن', slot: 'teal' }} size="lg" />
        <Avatar person={null} />
        <AvatarGroup count={3}>
          <Avatar person={{ name: 'Grace Hopper', slot: 'pink' }} size="sm" />
          <Avatar person={{ name: 'Alan Turing', slot: 'green' }} size="sm" />
          <Avatar person={{ name: 'مريم', slot: 'orange' }} size="sm" />
        </AvatarGroup>
        <Spinner size="sm" /><Spinner /><Spinner size="lg" />
      </Row>
      <div className="gal__grid">
        <ProgressBar v={0.4} label="Progress" />
        <ProgressBar v={1} tone="success" label="Done" />
        <ProgressBar v={1} tone="over" size="sm" label="Over" />
        <ProgressBar tone="stack" label="Stack" segments={[{ v: 0.3, color: 'task-done-solid' }, { v: 0.2, color: 'warning-solid' }, { v: 0.1, color: 'chart-1' }]} />
        <ProgressBar tone="indeterminate" label="Loading" />
      </div>
      <Row>
        <ProgressRing v={0.25} />
        <RingWrap ring={<ProgressRing v={0.66} size="lg" color="warning" />} label="66" />
        <RingWrap ring={<ProgressRing v={1} size="lg" color="done" />} done />
        <Stat label="Done this week" value="27" tone="success" delta="+4" deltaTone="good" />
        <Stat label="Overdue" value="3" tone="danger" delta="+1" deltaTone="bad" />
      </Row>
      <BarChart label="Tasks done per day" values={week} cap={8} />
    </KitPanel>
  );
}

function Structure() {
  const [open, setOpen] = useState(true);
  return (
    <KitPanel title="Structure">
      <SectionHeader title="Today" count={4} action={<Button size="sm" variant="tertiary" label="Add" icon="act.add" />} />
      <SectionHeader title="Overline" overline divider level={4} />
      <div className="gal__grid">
        <EmptyState title="Nothing here yet" body="Add a task to get started." actions={<Button variant="primary" size="sm" label="Add a task" />} />
        <EmptyState variant="error" icon="fb.error" title="Could not load" body="Try again in a moment." />
        <Card header={<strong>Card</strong>} footer={<span className="gal__muted">Footer</span>}>Outlined card body</Card>
        <Card variant="elevated" interactive selected>Elevated, selected</Card>
      </div>
      <div role="listbox" aria-label="Samples" className="gal__list">
        <ListItem primary="Inbox" secondary="12 tasks" lead={<Icon name="obj.list" />} trail={<CountBadge n={12} />} active />
        <ListItem primary={<UserText>{bidiName}</UserText>} primaryDir="auto" lead={<Icon name="obj.person" />} />
        <ListItem primary="Disabled" disabled />
      </div>
      <Disclosure label="Completed" count={5} summary="Last done yesterday" expanded={open} onToggle={() => setOpen(!open)} regionId="gal-done">
        <SkeletonRows count={3} />
      </Disclosure>
    </KitPanel>
  );
}

export function DisplayGallery() {
  return (
    <>
      <Marks />
      <Structure />
      <HeadsGallery />
    </>
  );
}
