// The workspace's welcome after onboarding: a greeting and, unless hidden,
// five first things to do that tick themselves off.
import type { AppContainer } from '../../app/app';
import { useApp, useI18n } from '../../app/AppRoot';
import { hideNextSteps, nextStepFlags, nextStepsOf, type NextStepFlag } from '../../app/tour/next-steps';
import { startTour } from '../../app/tour/tour-actions';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { usePrefs } from '../../ui/shell/app-hooks';

type Item = { readonly title: string; readonly body: string; readonly icon: string; readonly run: (app: AppContainer) => void };

const items: Readonly<Record<NextStepFlag, Item>> = {
  task: { title: 'onb.next.task', body: 'onb.next.taskBody', icon: 'act.add', run: () => document.querySelector<HTMLElement>('main .quick-add__input')?.focus() },
  list: { title: 'onb.next.list', body: 'onb.next.listBody', icon: 'obj.list', run: (app) => app.ui.patch({ creating: 'list' }) },
  project: { title: 'onb.next.project', body: 'onb.next.projectBody', icon: 'obj.project', run: (app) => app.ui.patch({ creating: 'project' }) },
  import: { title: 'onb.next.import', body: 'onb.next.importBody', icon: 'tool.import', run: (app) => app.router.openSettings('backup') },
  tour: { title: 'onb.next.tour', body: 'onb.next.tourBody', icon: 'nav.help', run: (app) => startTour(app) },
};

function StepRow({ flag, done }: { readonly flag: NextStepFlag; readonly done: boolean }) {
  const app = useApp();
  const { tt } = useI18n();
  const item = items[flag];
  // The first item shows no mark until it is done.
  const mark = done ? 'act.check' : flag === 'task' ? null : 'nav.forward';
  return (
    <li>
      <button type="button" className="onb-next__row btn btn--tertiary" data-act="nextStep" data-arg={flag} onClick={() => item.run(app)}>
        <span className="onb-next__icon"><Icon name={item.icon} /></span>
        <span className="col">
          <strong>{tt(item.title)}</strong>
          <span className="onb-next__text t-caption">{tt(item.body)}</span>
        </span>
        {mark ? <Icon name={mark} /> : null}
      </button>
    </li>
  );
}

export function NextStepsCard() {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const steps = nextStepsOf(prefs);
  const done = nextStepFlags.filter((f) => steps[f]).length;
  return (
    <section className="onb-first card" aria-labelledby="onb-ready-title">
      <div className="col">
        <h2 id="onb-ready-title" className="t-title">{tt('onb.ready')}</h2>
        <p className="t-caption">{tt('onb.next.taskBody')}</p>
      </div>
      {prefs['onb.nextStepsHidden'] === true ? null : (
        <section className="onb-next" aria-labelledby="onb-next-title">
          <div className="row row--8">
            <h3 id="onb-next-title">{tt('onb.next.title')}</h3>
            <span className="t-caption">{tt('onb.next.progress', { done, total: nextStepFlags.length })}</span>
            <Button variant="tertiary" size="sm" act="hideNextSteps" label={tt('onb.next.hide')} onClick={() => hideNextSteps(app)} />
          </div>
          <ul className="onb-next__list">
            {nextStepFlags.map((f) => <StepRow key={f} flag={f} done={steps[f]} />)}
          </ul>
        </section>
      )}
    </section>
  );
}
