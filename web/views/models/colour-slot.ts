// The twelve colour slots lists and projects are drawn in.
import { listColours } from '../../commands/families/colours';

export const colourSlots = listColours;

export type ColourSlot = (typeof colourSlots)[number];

export function isColourSlot(value: unknown): value is ColourSlot {
  return typeof value === 'string' && (colourSlots as readonly string[]).includes(value);
}

/** A stored colour outside the slots (or none) draws as gray. */
export function colourSlot(colour: string | null | undefined): ColourSlot {
  return isColourSlot(colour) ? colour : 'gray';
}
