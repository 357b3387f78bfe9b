// What every chip of the grids shares: open, menu, drag, its states, and
// the keyboard of the grid's cells and chips.
import type { KeyboardEvent } from 'react';
import type { AppContainer } from '../../app/app';
import type { TaskCard } from '../models/task-card';
import type { ChipState, TaskChipProps } from '../tasks/TaskChip';
import { openViewMenu } from '../tasks/ViewTaskMenu';
import { cellKeyStep, inShownRange, type CalendarPlace } from './calendar-place';
import type { CalendarDrag } from './use-calendar-drag';

export const CHIP_MENU_ANCHOR = 'anchor-calchip';
export const CHIP_MENU = 'calChip';

export type ChipWiring = {
  readonly props: (card: TaskCard, date: string, extra?: ChipState) => TaskChipProps;
  readonly onGridKey: (e: KeyboardEvent<HTMLElement>) => void;
};

export function openChipMenu(app: Pick<AppContainer, 'ui'>, taskId: string, point: { x: number; y: number } | null): void {
  openViewMenu(app, CHIP_MENU, taskId, CHIP_MENU_ANCHOR, point);
}

export function openDayAdd(app: Pick<AppContainer, 'ui'>, date: string): void {
  app.ui.patch({ overlay: { type: 'dayAdd', date, sub: null } });
}

export type WiringInput = {
  readonly app: AppContainer;
  readonly place: CalendarPlace;
  readonly grid: { readonly first: string; readonly last: string };
  readonly weekFirst: number;
  readonly dir: 'ltr' | 'rtl';
  readonly drag: CalendarDrag | null;
  readonly panelTask: string | null;
  readonly menuTask: string | null;
  readonly focusCell: (date: string, moveAnchor: boolean) => void;
};

function chipStep(e: KeyboardEvent<HTMLElement>, chip: HTMLElement): void {
  const cell = chip.closest<HTMLElement>('[data-date]');
  if (e.key === 'Escape') {
    e.preventDefault();
    e.stopPropagation();
    cell?.focus();
    return;
  }
  if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
  const chips = [...(cell?.querySelectorAll<HTMLElement>('.task-chip[data-task-id]:not(.is-ghost)') ?? [])];
  const next = chips[chips.indexOf(chip) + (e.key === 'ArrowDown' ? 1 : -1)];
  e.preventDefault();
  next?.focus();
}

export function chipWiring(w: WiringInput): ChipWiring {
  const props = (card: TaskCard, _date: string, extra: ChipState = {}): TaskChipProps => {
    const lifted = w.drag?.lifted === card.id;
    const canDrag = w.drag !== null && !card.readonly && !extra.span;
    return {
      task: card,
      state: { selected: w.panelTask === card.id, dragging: lifted, ...extra },
      onOpen: (id) => w.app.router.openTask(id),
      onMenu: (id, point) => openChipMenu(w.app, id, point),
      drag: canDrag && w.drag ? { ...w.drag.gripProps(card.id), ...(w.menuTask === card.id ? { id: CHIP_MENU_ANCHOR } : {}) } : (w.menuTask === card.id ? { id: CHIP_MENU_ANCHOR } : null),
    };
  };
  const onGridKey = (e: KeyboardEvent<HTMLElement>) => {
    const target = e.target as HTMLElement;
    if (e.altKey || e.ctrlKey || e.metaKey || e.nativeEvent.isComposing) return;
    const chip = target.closest<HTMLElement>('.task-chip[data-task-id]');
    if (chip) return chipStep(e, chip);
    if (target.getAttribute('role') !== 'gridcell') return;
    const date = target.dataset.date ?? '';
    const step = cellKeyStep(e.key, date, w.place.range, w.dir, w.weekFirst);
    if (step.kind === 'none') return;
    e.preventDefault();
    if (step.kind === 'enter') {
      target.querySelector<HTMLElement>('.task-chip[data-task-id]:not(.is-ghost)')?.focus();
      return;
    }
    w.focusCell(step.date, !inShownRange(step.date, w.grid.first, w.grid.last));
  };
  return { props, onGridKey };
}
