// The review of a plan answer: a tree of projects, lists and tasks with a
// tick per row and the choice of new or existing lists and projects. It never
// saves; every change goes out through onChange.
import { useEffect, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { Badge, PriorityBadge, UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { Checkbox } from '../../ui/kit/Checkbox';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { PlanEditPanel } from './PlanEditPanel';
import {
  isolated, isPlanPicked, planTreeRows, quadrantOfLevels, setPlanListMode, setPlanPick, setPlanProjectMode,
  type PlanDraft, type PlanNames, type PlanTreeRow,
} from './plan-draft';

export type AiPlanReviewProps = {
  readonly draft: PlanDraft;
  readonly editing: string | null;
  readonly names: PlanNames;
  readonly today: string;
  readonly provider: string;
  readonly saveFailed: boolean;
  readonly onChange: (draft: PlanDraft) => void;
  readonly onEdit: (ref: string | null) => void;
};

/** The row a key moves focus to, or null when it does not move. */
export function planRowTarget(rows: readonly PlanTreeRow[], at: number, key: string, dir: 'ltr' | 'rtl'): number | null {
  const row = rows[at];
  if (!row) return null;
  const forward = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
  const backward = dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
  if (key === 'ArrowDown') return at + 1 < rows.length ? at + 1 : null;
  if (key === 'ArrowUp') return at > 0 ? at - 1 : null;
  if (key === 'Home') return 0;
  if (key === 'End') return rows.length - 1;
  if (key === forward) return row.hasChildren && at + 1 < rows.length ? at + 1 : null;
  if (key === backward) {
    const parent = rows.findIndex((r) => r.key === row.parentKey);
    return parent >= 0 ? parent : null;
  }
  return null;
}

type ModeChoice = { readonly label: string; readonly mode: 'new' | 'existing'; readonly existingId: string | null; readonly options: PlanNames['lists']; readonly choose: string; readonly fresh: string; readonly other: string };

function ModeSelect({ label, mode, existingId, options, choose, fresh, other, onPick }: ModeChoice & { readonly onPick: (value: string) => void }) {
  return (
    <select className="input ai-plan__select" aria-label={choose} value={mode === 'existing' && existingId !== null ? existingId : 'new'}
      onChange={(e) => onPick(e.target.value)} data-label={label}>
      <option value="new">{fresh}</option>
      {options.map((o) => <option key={o.id} value={o.id}>{`${other}: ${isolated(o.name)}`}</option>)}
    </select>
  );
}

function RowBody({ row, p }: { readonly row: PlanTreeRow; readonly p: AiPlanReviewProps }) {
  const { tt, fmt } = useI18n();
  const pick = (value: string) => (value === 'new' ? ['new', null] : ['existing', value]) as ['new' | 'existing', string | null];
  if (row.kind === 'project') {
    const project = p.draft.projects.find((x) => x.ref === row.ref);
    if (!project) return null;
    return <>
      <Icon name="obj.project" size="sm" /><span className="ai-plan__name"><UserText>{project.name}</UserText></span>
      <ModeSelect label={project.name} mode={project.mode} existingId={project.existingId} options={p.names.projects}
        choose={tt('ai.plan.projectChoice', { name: isolated(project.name) })} fresh={tt('ai.plan.newProject', { name: isolated(project.name) })}
        other={tt('ai.plan.existingProject')} onPick={(v) => p.onChange(setPlanProjectMode(p.draft, row.ref, ...pick(v)))} />
    </>;
  }
  if (row.kind === 'list') {
    const list = p.draft.lists.find((x) => x.ref === row.ref);
    if (!list) return null;
    return <>
      <Icon name="obj.list" size="sm" /><span className="ai-plan__name"><UserText>{list.name}</UserText></span>
      {list.mode === 'existing' ? <Badge>{tt('ai.plan.badgeExisting')}</Badge> : <Badge tone="accent">{tt('common.new')}</Badge>}
      <ModeSelect label={list.name} mode={list.mode} existingId={list.existingId} options={p.names.lists}
        choose={tt('ai.plan.listChoice', { name: isolated(list.name) })} fresh={tt('ai.plan.newList', { name: isolated(list.name) })}
        other={tt('ai.plan.existingList')} onPick={(v) => p.onChange(setPlanListMode(p.draft, row.ref, ...pick(v)))} />
    </>;
  }
  const task = p.draft.tasks.find((x) => x.ref === row.ref);
  if (!task) return null;
  return <>
    <PriorityBadge q={quadrantOfLevels(task.importance, task.urgency)} row />
    <span className="ai-plan__name"><UserText>{task.title}</UserText></span>
    {task.due ? <span className="ai-plan__due t-secondary">{fmt.date(task.due)}</span> : null}
    <Button variant="tertiary" size="sm" label={tt('common.edit')} aria={tt('ai.plan.edit', { title: isolated(task.title) })} act="aiPlanEdit" arg={task.ref}
      tabIndex={-1} onClick={() => p.onEdit(task.ref)} />
  </>;
}

export function AiPlanReview(p: AiPlanReviewProps) {
  const { tt, dir } = useI18n();
  const rows = planTreeRows(p.draft);
  const [focused, setFocused] = useState<string | null>(null);
  const tree = useRef<HTMLDivElement>(null);
  const at = Math.max(0, rows.findIndex((r) => r.key === focused));
  const current = rows[at];
  const refocus = useRef<string | null>(null);
  const focusRow = (key: string) => [...(tree.current?.querySelectorAll<HTMLElement>('[data-key]') ?? [])].find((el) => el.dataset.key === key)?.focus();
  useEffect(() => {
    if (refocus.current === null || p.editing !== null) return;
    focusRow(refocus.current);
    refocus.current = null;
  });
  const moveTo = (index: number) => {
    const row = rows[index];
    if (!row) return;
    setFocused(row.key);
    focusRow(row.key);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>, row: PlanTreeRow, index: number) => {
    if (e.target !== e.currentTarget) return;
    const target = planRowTarget(rows, index, e.key, dir);
    if (target !== null) {
      e.preventDefault();
      return moveTo(target);
    }
    if (e.key === ' ') {
      e.preventDefault();
      p.onChange(setPlanPick(p.draft, row.key, !isPlanPicked(p.draft, row.key)));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (row.kind === 'task') p.onEdit(row.ref);
      else e.currentTarget.querySelector<HTMLElement>('select')?.focus();
    }
  };
  const editing = p.editing === null ? null : p.draft.tasks.find((t) => t.ref === p.editing) ?? null;
  const closeEdit = () => {
    refocus.current = editing ? `t:${editing.ref}` : null;
    p.onEdit(null);
  };
  return (
    <div className="ai-plan__review">
      <h3 id="ai-plan-review-title" className="ai-plan__review-title">{tt('ai.plan.reviewTitle')}</h3>
      <p className="t-secondary">{tt('ai.source', { provider: p.provider })}</p>
      {p.saveFailed ? <InlineMessage tone="error" live>{tt('ai.plan.saveFailed')}</InlineMessage> : null}
      <div ref={tree} className="ai-plan__tree" role="tree" aria-multiselectable="true" aria-labelledby="ai-plan-review-title">
        {rows.map((row, index) => (
          <div key={row.key} data-key={row.key} role="treeitem" aria-level={row.level} aria-checked={isPlanPicked(p.draft, row.key)}
            aria-selected={row === current} aria-expanded={row.hasChildren ? true : undefined} tabIndex={row === current ? 0 : -1}
            className={`ai-plan__row ai-plan__row--${row.kind}`} style={{ '--depth': row.level - 1 } as CSSProperties}
            onFocus={(e) => e.target === e.currentTarget && setFocused(row.key)} onKeyDown={(e) => onKeyDown(e, row, index)}>
            <Checkbox decorative state={isPlanPicked(p.draft, row.key)} onToggle={(next) => p.onChange(setPlanPick(p.draft, row.key, next))} />
            <RowBody row={row} p={p} />
          </div>
        ))}
      </div>
      {editing ? <PlanEditPanel key={editing.ref} draft={p.draft} task={editing} today={p.today} onChange={p.onChange} onDone={closeEdit} /> : null}
    </div>
  );
}
