// A viewer's editor in a task window: empty values read as a dash and the
// pickers say they cannot be changed.
export function dressReadonlyEditor(frame: HTMLElement): void {
  const body = frame.querySelector('.win-body');
  if (!body) return;
  for (const el of body.querySelectorAll<HTMLElement>('.date-field__value.is-empty')) el.textContent = '—';
  for (const el of body.querySelectorAll<HTMLElement>('[placeholder]')) el.setAttribute('placeholder', '—');
  for (const el of body.querySelectorAll<HTMLElement>('.input.date-field, .input.select')) el.setAttribute('aria-disabled', 'true');
  for (const el of body.querySelectorAll<HTMLElement>('[role="radiogroup"]')) el.setAttribute('aria-readonly', 'true');
}
