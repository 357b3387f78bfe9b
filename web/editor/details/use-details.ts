// The details model of the window's read model at the current minute.
import { useMemo } from 'react';
import { useApp } from '../../app/AppRoot';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { taskDetailsModel } from '../../views/models/task-details';

export function useDetailsModel() {
  const app = useApp();
  const { model } = useReadModelState(app);
  return useMemo(() => taskDetailsModel({ model, now: app.platform.clock.now().toISOString() }), [app, model]);
}

export type DetailsModel = ReturnType<typeof useDetailsModel>;
