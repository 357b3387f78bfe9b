// The gallery's heads, breadcrumbs, task meta lines, marks and the comment composer.
import { useState } from 'react';
import { KitPanel, Row } from './gallery-controls';
import { Badge } from './kit/badges';
import { Button } from './kit/Button';
import { CommentComposer } from './kit/CommentComposer';
import { Breadcrumb, GroupHead, PageHeader } from './kit/heads';
import { BootMark, BrandLockup, BrandMark, ExtArt, LanguageSwitch } from './kit/marks';
import type { MetaFacts } from './kit/meta-line';
import { TaskMetaLine } from './kit/TaskMetaLine';

const bidiName = 'نورة \u202Eevil\u202C Smith';

/** A local date some days from today. */
function dayFrom(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

const plain: MetaFacts = { dueState: 'none', lists: [], isSubtask: false, tags: [], effort: 1, comments: 0 };
const lists = [{ name: 'Home', slot: 'green' }, { name: 'Work', slot: 'blue' }, { name: 'Errands', slot: 'orange' }];
const metaSamples: readonly { readonly facts: MetaFacts; readonly showLists?: boolean; readonly compact?: boolean; readonly span?: boolean }[] = [
  { facts: { ...plain, due: { date: dayFrom(-2), time: null }, dueState: 'overdue', missed: 2, repeat: { short: 'Weekly', full: 'Every week on Monday' }, tags: ['home', 'garden', 'weekend'], effort: 3, comments: 4 } },
  { facts: { ...plain, due: { date: dayFrom(0), time: '14:30' }, dueState: 'today', lists, progress: { done: 2, total: 5 } } },
  { facts: { ...plain, due: { date: dayFrom(3), time: null }, lists }, showLists: true },
  { facts: { ...plain, start: dayFrom(1), due: { date: dayFrom(6), time: null }, isSubtask: true, parentTitle: bidiName, parentContext: 'other' }, span: true },
  { facts: { ...plain, dueState: 'done', doneOn: dayFrom(-1), tags: ['a', 'b', 'c'], comments: 2 }, compact: true },
];

function Heads() {
  const [open, setOpen] = useState(true);
  return (
    <>
      <PageHeader
        title="Inbox" scope={<Badge dot="blue">All projects</Badge>} sub="12 open tasks"
        actions={<Button variant="primary" icon="act.add" label="Add task" />} toolbar={<Button size="sm" variant="tertiary" icon="tool.viewOptions" label="View" />}
      />
      <PageHeader title="Settings" scope={false} />
      <Breadcrumb ariaLabel="Location" items={[{ kind: 'button', label: 'All projects', act: 'clearScope' }, { kind: 'locked', label: 'Private' }, { kind: 'current', label: bidiName }]} />
      <Breadcrumb
        ariaLabel="Location" collapse={{ arg: 't1', path: 'Home › Garden › Beds', anchorId: 'gal-crumb-more' }}
        items={[{ kind: 'link', label: 'Home', href: '#home' }, { kind: 'button', label: 'Garden' }, { kind: 'current', label: 'Beds' }]}
      />
      <div role="tree" aria-label="Groups" className="gal__list">
        <GroupHead label="Today" count={4} expanded={open} onToggle={() => setOpen(!open)} tabIndex={0} />
        <GroupHead label={bidiName} count={2} />
        <GroupHead as="button" label="Completed" count={12} expanded={false} onToggle={() => {}} controls="gal-done-rows" />
      </div>
    </>
  );
}

function Marks() {
  const [text, setText] = useState('');
  return (
    <>
      <div className="gal__stack">
        {metaSamples.map((s, i) => <TaskMetaLine key={i} facts={s.facts} showLists={s.showLists} density={s.compact ? 'compact' : undefined} span={s.span} />)}
        <TaskMetaLine facts={plain} empty="No details" />
      </div>
      <Row>
        <BrandMark label="Nivora" cls="gal__mark" />
        <BootMark cls="boot-mark--still gal__mark" />
        <BrandLockup size="sm" />
        <BrandLockup tag="Sign in" />
        <BrandLockup size="lg" linked onBrandClick={() => {}} />
        <LanguageSwitch />
      </Row>
      <Row>
        {(['accent', 'danger', 'warning', 'success', 'neutral'] as const).map((tone) => <ExtArt key={tone} icon="fb.empty" tone={tone} />)}
        <ExtArt icon="spinner" lg />
      </Row>
      <div className="gal__stack">
        <CommentComposer aria="Comment" placeholder="Write a comment…" submitLabel="Send" value={text} onValueChange={setText} onSubmit={() => setText('')} />
        <CommentComposer aria="Comment" submitLabel="Send" value="Looks good to me" busy onSubmit={() => {}} />
        <CommentComposer aria="Comment" submitLabel="Send" retryLabel="Try again" value="Draft kept" error="Couldn't send the comment." onSubmit={() => {}} onRetry={() => {}} />
      </div>
    </>
  );
}

export function HeadsGallery() {
  return (
    <KitPanel title="Heads, meta lines and marks">
      <Heads />
      <Marks />
    </KitPanel>
  );
}
