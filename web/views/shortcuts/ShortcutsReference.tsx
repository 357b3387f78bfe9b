// The keyboard shortcuts reference: every row of the shortcut table by group,
// filtered by its search field.
import { Fragment, useMemo, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { shortcutGroups } from '../../commands/keyboard/shortcut-groups';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { Keycaps } from '../../ui/kit/Keycaps';
import { SearchField } from '../../ui/kit/SearchField';
import { EmptyState } from '../../ui/kit/structure';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { setDailyTips } from '../../app/tour/daily-tips';
import { showNextSteps } from '../../app/tour/next-steps';
import { startPageTour, startTour } from '../../app/tour/tour-actions';
import { pageTipOf, tourMenuLabel } from '../../app/tour/tour-model';

/** The footer's ways on: the tour, this page's tips, the next steps, and the daily tips while they are off. */
function HelpLinks() {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const ui = useUiState(app);
  return (
    <span className="row row--8 keys-help">
      <Button variant="link" size="sm" act="tour" label={tourMenuLabel(prefs, tt)} onClick={() => startTour(app)} />
      {pageTipOf(ui) !== null ? <Button variant="link" size="sm" act="pageTips" label={tt('onb.tips.thisPage')} onClick={() => startPageTour(app)} /> : null}
      <Button variant="link" size="sm" act="nextSteps" label={tt('onb.next.show')} onClick={() => showNextSteps(app)} />
      {prefs['tour.dailyTips'] === false
        ? <Button variant="link" size="sm" act="dailyTips" label={tt('onb.daily.on')} onClick={() => setDailyTips(app, true)} />
        : null}
    </span>
  );
}

export function ShortcutsReference() {
  const app = useApp();
  const ui = useUiState(app);
  const open = (ui.overlay as { type?: unknown } | null)?.type === 'shortcuts';
  return open ? <Reference /> : null;
}

function Reference() {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const [query, setQuery] = useState('');
  const table = useMemo(() => app.keyboard.createTable(), [app]);
  const singleOn = prefs.singleKey !== false;
  const groups = shortcutGroups(table, query, (k) => tt(k));
  const close = () => app.ui.patch({ overlay: null });
  const toKeyboardSettings = () => {
    close();
    app.router.openSettings('keyboard');
  };
  return (
    <Dialog
      title="keys.title" desc="keys.desc" size="lg" onClose={close}
      footer={(
        <>
          <HelpLinks />
          <Button variant="tertiary" label={tt('keys.customize')} onClick={toKeyboardSettings} />
          <Button variant="primary" label={tt('common.close')} onClick={close} />
        </>
      )}>
      <SearchField placeholder={tt('keys.searchPh')} value={query} onValueChange={setQuery} onEscapeEmpty={close} />
      {singleOn ? null : (
        <InlineMessage tone="info">
          {tt('keys.offNote')} <Button variant="link" label={tt('keys.turnOn')} onClick={toKeyboardSettings} />
        </InlineMessage>
      )}
      {groups.length === 0 ? (
        <EmptyState variant="filtered" title={tt('keys.noMatch', { q: query })} body={tt('keys.noMatchBody')} />
      ) : groups.map((g) => (
        <section key={g.title} className="keys-group" aria-label={tt(g.title)}>
          <h3 className="keys-group__title">{tt(g.title)}</h3>
          <dl className="keys-group__rows">
            {g.rows.map((r) => (
              <div key={r.id} className="keys-row">
                <dt>{tt(r.label)}</dt>
                <dd>
                  {!singleOn && app.keyboard.isSingleKeyRow(r.keys) ? tt('common.off') : r.keys.map((k, i) => (
                    <Fragment key={k}>
                      {i > 0 ? <span className="t-caption"> {tt('common.or')} </span> : null}
                      <Keycaps combo={app.keyboard.displayCombo(k)} />
                    </Fragment>
                  ))}
                </dd>
              </div>
            ))}
          </dl>
        </section>
      ))}
      <p className="t-caption">{tt('keys.layoutNote')}</p>
    </Dialog>
  );
}
