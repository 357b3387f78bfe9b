// The edit panel of one plan task: title, priority and due date.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { FormField } from '../../ui/kit/FormField';
import { TextField } from '../../ui/kit/TextField';
import { editPlanTask, isolated, isPlanDate, quadrantLevels, quadrantOfLevels, type DraftTask, type PlanDraft, type PlanQuadrant } from './plan-draft';

export const finishByExample = '2026-12-01';
const quadrants: readonly PlanQuadrant[] = ['none', 'do', 'schedule', 'delegate', 'drop'];

/** A date text the user may commit: empty, or a real day from today on. */
export const isBadPlanDate = (text: string, today: string): boolean => text !== '' && (!isPlanDate(text) || text < today);

function PlanDueField({ task, today, onCommit }: { readonly task: DraftTask; readonly today: string; readonly onCommit: (due: string | null) => void }) {
  const { tt } = useI18n();
  const [text, setText] = useState(task.due ?? '');
  const bad = isBadPlanDate(text, today);
  const change = (value: string) => {
    const next = value.trim();
    setText(next);
    if (next === '') onCommit(null);
    else if (!isBadPlanDate(next, today)) onCommit(next);
  };
  return (
    <FormField label={tt('task.due')} hint={tt('ai.plan.dateHint', { example: finishByExample })}
      error={bad ? tt('ai.plan.dateInvalid', { example: finishByExample }) : undefined}>
      <TextField value={text} onValueChange={change} placeholder={finishByExample} ltr inputmode="numeric" error={bad} />
    </FormField>
  );
}

export type PlanEditPanelProps = {
  readonly draft: PlanDraft;
  readonly task: DraftTask;
  readonly today: string;
  readonly onChange: (draft: PlanDraft) => void;
  readonly onDone: () => void;
};

export function PlanEditPanel({ draft, task, today, onChange, onDone }: PlanEditPanelProps) {
  const { tt } = useI18n();
  const box = useRef<HTMLDivElement>(null);
  const [title, setTitle] = useState(task.title);
  useEffect(() => box.current?.querySelector<HTMLElement>('input, select')?.focus(), [task.ref]);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== 'Escape') return;
    // The panel closes first; the dialog stays.
    e.preventDefault();
    e.stopPropagation();
    onDone();
  };
  const q = quadrantOfLevels(task.importance, task.urgency);
  return (
    <div ref={box} className="ai-plan__edit" role="group" aria-label={tt('ai.plan.edit', { title: isolated(task.title) })} onKeyDown={onKeyDown}>
      <FormField label={tt('task.title')}>
        <TextField value={title} maxLength={200} onValueChange={(v) => {
          setTitle(v);
          onChange(editPlanTask(draft, task.ref, { title: v }));
        }} />
      </FormField>
      <FormField label={tt('sort.priority')} for={`ai-plan-prio-${task.ref}`}>
        <select id={`ai-plan-prio-${task.ref}`} className="input ai-plan__select" value={q}
          onChange={(e) => onChange(editPlanTask(draft, task.ref, quadrantLevels[e.target.value as PlanQuadrant]))}>
          {quadrants.map((v) => <option key={v} value={v}>{tt(`prio.${v}`)}</option>)}
        </select>
      </FormField>
      <PlanDueField key={task.ref} task={task} today={today} onCommit={(due) => onChange(editPlanTask(draft, task.ref, { due }))} />
      <Button label={tt('common.done')} act="aiPlanEditDone" onClick={onDone} />
    </div>
  );
}
