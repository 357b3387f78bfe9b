// Which field picker is open, kept in the window's UI state so that one
// picker shows at a time and any other overlay replaces it.
import type { AppContainer } from '../../app/app';
import type { UiState } from '../../app/members/app-members';
import { useUiState } from '../../ui/shell/app-hooks';

export type PickerKind = 'due' | 'start' | 'lists' | 'repeat' | 'tags';

export type PickerState = {
  readonly picker: PickerKind | null;
  readonly tagsQuery: string;
  readonly tagsActive: number;
  readonly datesError: boolean;
  readonly needsDue: boolean;
};

export function pickerOf(ui: Pick<UiState, 'overlay' | 'invalidDates' | 'invalidRepeat'>): PickerState {
  const o = ui.overlay;
  const type = o?.type;
  const picker: PickerKind | null = type === 'datePicker' ? (o?.field === 'start' ? 'start' : 'due')
    : type === 'repeatBuilder' ? 'repeat' : type === 'listsPicker' ? 'lists' : type === 'tagsPicker' ? 'tags' : null;
  return {
    picker,
    tagsQuery: picker === 'tags' && typeof o?.query === 'string' ? o.query : '',
    tagsActive: picker === 'tags' && typeof o?.active === 'number' ? o.active : -1,
    datesError: ui.invalidDates === true,
    needsDue: ui.invalidRepeat === true,
  };
}

export function overlayOf(picker: PickerKind | null, query = '', active = -1): UiState['overlay'] {
  switch (picker) {
    case null: return null;
    case 'due': return { type: 'datePicker', byUser: true };
    case 'start': return { type: 'datePicker', field: 'start', byUser: true };
    case 'repeat': return { type: 'repeatBuilder', byUser: true };
    case 'lists': return { type: 'listsPicker', byUser: true };
    case 'tags': return { type: 'tagsPicker', query, active, byUser: true };
  }
}

type UiApp = Pick<AppContainer, 'ui'>;

/** The window's picker state, following its UI state. */
export const usePickerState = (app: UiApp): PickerState => pickerOf(useUiState(app as AppContainer));

export const openPicker = (app: UiApp, picker: PickerKind | null, query = '', active = -1): void =>
  app.ui.patch({ overlay: overlayOf(picker, query, active) });

/** Closes in a microtask, and only the picker still shown: a picker opened meanwhile stays. */
export function closePicker(app: UiApp, picker: PickerKind): void {
  queueMicrotask(() => {
    if (pickerOf(app.ui.get()).picker === picker) app.ui.patch({ overlay: null });
  });
}

export const setDatesError = (app: UiApp, on: boolean): void => app.ui.patch({ invalidDates: on });
export const setNeedsDue = (app: UiApp, on: boolean): void => app.ui.patch({ invalidRepeat: on });
