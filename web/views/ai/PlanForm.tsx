// The plan dialog's form: the goal, a finish-by date, where the tasks go,
// whether names are sent, and what leaves the device.
import { useI18n } from '../../app/AppRoot';
import { localDateOf } from '../../core/calendar/zone';
import { Icon } from '../../ui/icon';
import { AutosizeTextArea } from '../../ui/kit/AutosizeTextArea';
import { FormField } from '../../ui/kit/FormField';
import { Switch } from '../../ui/kit/Switch';
import { TextField } from '../../ui/kit/TextField';
import { isolated, type PlanNames } from './plan-draft';
import { aiPlanGoalMax, utcOffsetLabel } from './plan-request';
import { finishByExample } from './PlanEditPanel';
import { patchAiPlanSession, type AiPlanSession } from './plan-session';

export type PlanFormProps = {
  readonly app: object;
  readonly session: AiPlanSession;
  readonly names: PlanNames;
  readonly provider: string;
  readonly now: Date;
  readonly offline: boolean;
};

function TargetSelect({ app, session, names }: Pick<PlanFormProps, 'app' | 'session' | 'names'>) {
  const { tt } = useI18n();
  const values = [...names.lists.map((l) => `list:${l.id}`), ...names.projects.map((p) => `project:${p.id}`)];
  const value = values.includes(session.target) ? session.target : '';
  return (
    <FormField label={tt('ai.plan.target')} for="ai-plan-target">
      <select id="ai-plan-target" className="input ai-plan__select" value={value} disabled={!session.useNames}
        onChange={(e) => patchAiPlanSession(app, { target: e.target.value })}>
        <option value="">{tt('ai.plan.targetSuggest')}</option>
        {names.lists.map((l) => <option key={l.id} value={`list:${l.id}`}>{isolated(l.name)}</option>)}
        {names.projects.map((p) => <option key={p.id} value={`project:${p.id}`}>{isolated(p.name)}</option>)}
      </select>
    </FormField>
  );
}

function Sends({ session, names, provider, now }: Pick<PlanFormProps, 'session' | 'names' | 'provider' | 'now'>) {
  const { tt, fmt } = useI18n();
  const sent = session.useNames ? names.lists.length + names.projects.length : 0;
  const today = localDateOf(now.toISOString());
  const offset = -now.getTimezoneOffset();
  const lines = [
    tt('ai.plan.sendsGoal'),
    tt('ai.plan.sendsToday', { date: fmt.date(today), zone: utcOffsetLabel(offset) }),
    tt('ai.plan.sendsLang'),
    sent === 0 ? tt('ai.plan.sendsNoNames') : tt('ai.plan.sendsNames', { n: sent }),
  ];
  return (
    <div className="ai-plan__sends" role="group" aria-labelledby="ai-plan-sends">
      <p id="ai-plan-sends" className="field__label">{tt('ai.plan.sends', { provider })}</p>
      <ul>{lines.map((line) => <li key={line}><Icon name="fb.info" size="sm" /> {line}</li>)}</ul>
    </div>
  );
}

export function PlanForm(p: PlanFormProps) {
  const { tt } = useI18n();
  const { app, session } = p;
  return (
    <div className="ai-plan__form">
      <FormField label={tt('ai.plan.goal')} for="ai-plan-goal" count={tt('ai.plan.goalCount', { n: session.goal.length, max: aiPlanGoalMax })}
        error={session.goalError ? tt('ai.plan.goalEmpty') : undefined}>
        <AutosizeTextArea id="ai-plan-goal" rows={4} max={240} value={session.goal} placeholder={tt('ai.plan.goalPh')} error={session.goalError}
          onValueChange={(v) => patchAiPlanSession(app, { goal: v.slice(0, aiPlanGoalMax), goalError: false })} />
      </FormField>
      <FormField label={tt('ai.plan.finishBy')} for="ai-plan-finish" optional hint={tt('ai.plan.dateHint', { example: finishByExample })}
        error={session.dateError ? tt('ai.plan.dateInvalid', { example: finishByExample }) : undefined}>
        <TextField id="ai-plan-finish" value={session.finishBy} ltr inputmode="numeric" placeholder={finishByExample} error={session.dateError}
          maxLength={10} onValueChange={(v) => patchAiPlanSession(app, { finishBy: v.trim(), dateError: false })} />
      </FormField>
      <TargetSelect app={app} session={session} names={p.names} />
      <div className="ai-plan__names">
        <Switch checked={session.useNames} label={tt('ai.plan.useNames')} describedBy="ai-plan-names-hint"
          onCheckedChange={(on) => patchAiPlanSession(app, on ? { useNames: true } : { useNames: false, target: '' })} />
        <p id="ai-plan-names-hint" className="t-caption t-secondary">{tt('ai.plan.useNamesHint')}</p>
      </div>
      <Sends session={session} names={p.names} provider={p.provider} now={p.now} />
      {p.offline ? <p id="ai-plan-why" className="t-caption t-secondary">{tt('ai.plan.offlineReason', { provider: p.provider })}</p> : null}
    </div>
  );
}
