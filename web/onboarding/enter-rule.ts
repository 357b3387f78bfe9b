// Enter anywhere in the wizard acts as Continue, except where Enter already
// means something: on buttons, links, radio choices and inside dialogs.
const OWN_ENTER = 'button, a, [role="radio"], [role="dialog"], textarea';

export function entersContinue(event: { key: string; defaultPrevented: boolean; target: EventTarget | null }, overlayOpen: boolean): boolean {
  if (event.key !== 'Enter' || event.defaultPrevented || overlayOpen) return false;
  const target = event.target as Element | null;
  return !(target && typeof target.closest === 'function' && target.closest(OWN_ENTER));
}
