// What a keydown's target is, as the shortcut dispatch sees it.

const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'radio', 'range', 'color', 'file', 'image', 'reset', 'submit']);

/** Content-editable, a text area, or an input that takes typed text. */
export function isTextField(target: EventTarget | null): boolean {
  if (typeof HTMLElement === 'undefined' || !(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement) return true;
  return target instanceof HTMLInputElement && !NON_TEXT_INPUTS.has(target.type.toLowerCase());
}

const MODIFIER_KEYS = new Set(['Control', 'Shift', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'OS', 'Super', 'Hyper']);

export const isBareModifier = (key: string): boolean => MODIFIER_KEYS.has(key);

/** Input methods deliver compositions: none of their keys is a shortcut. */
export const isComposingKey = (event: { isComposing: boolean; key: string }): boolean =>
  event.isComposing || event.key === 'Process' || event.key === 'Unidentified';
