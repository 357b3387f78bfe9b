// The app's own drag type for a task, so list targets elsewhere (the sidebar)
// can take a row: only this type is read, anything another program drops is not.
export const taskDragType = 'application/x-nivora-task';

export type TaskDragData = { readonly taskId: string; readonly fromListId: string | null };

type Transfer = Pick<DataTransfer, 'types' | 'getData'>;

/** Whether a drag carries a task of this app; readable during dragover, when the data is not. */
export const hasTaskDrag = (dt: Pick<DataTransfer, 'types'> | null): boolean => dt !== null && Array.from(dt.types).includes(taskDragType);

export function writeTaskDrag(dt: Pick<DataTransfer, 'setData'>, data: TaskDragData): void {
  dt.setData(taskDragType, JSON.stringify(data));
}

/** The task a drop carries, or null for anything that is not a well-formed task drag of this app. */
export function readTaskDrag(dt: Transfer | null): TaskDragData | null {
  if (!hasTaskDrag(dt) || dt === null) return null;
  try {
    const raw: unknown = JSON.parse(dt.getData(taskDragType));
    if (typeof raw !== 'object' || raw === null) return null;
    const { taskId, fromListId } = raw as Record<string, unknown>;
    if (typeof taskId !== 'string' || taskId === '' || taskId.length > 64) return null;
    if (fromListId !== null && (typeof fromListId !== 'string' || fromListId === '')) return null;
    return { taskId, fromListId };
  } catch {
    return null;
  }
}
