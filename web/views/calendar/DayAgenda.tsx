// One day as an agenda: the all-day and the timed tasks as rows, each section
// a tree with one tab stop; an empty day offers to add a task on it.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { EmptyState, SectionHeader } from '../../ui/kit/structure';
import type { ListTreeRow } from '../list/list-tree';
import type { AgendaModel } from '../models/calendar-model';
import type { TaskCard } from '../models/task-card';
import { TaskTree } from '../tasks/TaskTree';
import { toggleTaskDone } from '../tasks/view-actions';
import { openChipMenu } from './chip-wiring';

const rowsOf = (cards: readonly TaskCard[]): ListTreeRow[] => cards.map((task) => ({ task, depth: 0, parentId: null, expanded: false }));

function Section({ id, title, cards, panelTask }: { readonly id: string; readonly title: string; readonly cards: readonly TaskCard[]; readonly panelTask: string | null }) {
  const app = useApp();
  const [active, setActive] = useState<string | null>(null);
  if (cards.length === 0) return null;
  return (
    <section className="cal-day__section" aria-labelledby={id}>
      <SectionHeader id={id} title={title} count={cards.length} level={3} />
      <TaskTree rows={rowsOf(cards)} label={title} activeId={active} onActive={setActive} flat
        rowState={(row) => ({ selected: row.task.id === panelTask, density: 'compact' })}
        on={{
          onOpen: (taskId) => app.router.openTask(taskId),
          onToggleDone: (taskId) => void toggleTaskDone(app, taskId),
          onToggleExpanded: () => {},
          onMenu: (taskId, point) => openChipMenu(app, taskId, point),
          onRename: () => {},
          onCancelRename: () => {},
        }} />
    </section>
  );
}

export function DayAgenda({ agenda, date, panelTask, onAdd }: { readonly agenda: AgendaModel; readonly date: string; readonly panelTask: string | null; readonly onAdd: () => void }) {
  const { tt, fmt } = useI18n();
  if (agenda.empty) {
    return <EmptyState icon="nav.calendar" title={tt('cal.dayEmpty', { date: fmt.date(date, 'long') })}
      actions={<Button variant="primary" icon="act.add" label={tt('top.addTask')} act="quickCapture" onClick={onAdd} />} />;
  }
  return (
    <div className="cal-day">
      <Section id="cal-day-all" title={tt('cal.allDay')} cards={agenda.allDay} panelTask={panelTask} />
      <Section id="cal-day-timed" title={tt('cal.scheduled')} cards={agenda.timed} panelTask={panelTask} />
    </div>
  );
}
