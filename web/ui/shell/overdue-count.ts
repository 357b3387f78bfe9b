// The upcoming entry's overdue badge: open tasks due before today, in scope,
// recounted on every read-model change and at each local midnight.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { localDateOf } from '../../core/calendar/zone';


export function overdueCount(model: WorkspaceModel, scope: string | null, today: string): number {
  const scoped = scope === null ? null : new Set(model.projects.find((p) => p.project.id === scope)?.listIds ?? []);
  let n = 0;
  for (const { task } of model.tasks) {
    if (task.status === 'done' || task.dueDate === null || task.dueDate >= today) continue;
    if (scoped === null || scoped.has(task.listId)) n += 1;
  }
  return n;
}

const msToMidnight = (now: Date) => {
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  return Math.max(1000, next.getTime() - now.getTime());
};

export function useOverdueCount(app: AppContainer, scope: string | null): number {
  const model = useSyncExternalStore(app.readModel.subscribe, app.readModel.get);
  const [today, setToday] = useState(() => localDateOf(app.platform.clock.now()));
  useEffect(() => {
    const timer = setTimeout(() => setToday(localDateOf(app.platform.clock.now())), msToMidnight(app.platform.clock.now()));
    return () => clearTimeout(timer);
  }, [app, today]);
  return overdueCount(model, scope, today);
}
