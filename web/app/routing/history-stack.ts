// A window's own history of places: bounded, with a serial per slot.
import { K } from '../../core/k';

export type HistorySlot<T> = { readonly serial: number; readonly entry: T };

export type HistoryStack<T> = {
  readonly current: () => T;
  readonly currentSerial: () => number;
  readonly slots: () => readonly HistorySlot<T>[];
  readonly index: () => number;
  readonly slot: (index: number) => HistorySlot<T>;
  readonly canBack: () => boolean;
  readonly canForward: () => boolean;
  readonly push: (entry: T) => void;
  readonly replace: (entry: T) => void;
  readonly back: () => T | undefined;
  readonly forward: () => T | undefined;
  readonly moveTo: (serial: number) => boolean;
  readonly reset: (entry: T) => void;
};

export function createHistoryStack<T>(initial: T, max: number = K.historyMax, firstSerial = 0): HistoryStack<T> {
  const limit = Math.max(1, Math.floor(max));
  let nextSerial = firstSerial;
  const make = (entry: T): HistorySlot<T> => Object.freeze({ serial: nextSerial++, entry });
  let slots: HistorySlot<T>[] = [make(initial)];
  let index = 0;

  const slot = (at: number): HistorySlot<T> => {
    const found = slots[at];
    if (found === undefined) throw new RangeError(`history slot ${at} out of range`);
    return found;
  };

  return {
    current: () => slot(index).entry,
    currentSerial: () => slot(index).serial,
    slots: () => slots,
    index: () => index,
    slot,
    canBack: () => index > 0,
    canForward: () => index < slots.length - 1,
    push(entry) {
      slots = [...slots.slice(0, index + 1), make(entry)];
      if (slots.length > limit) slots = slots.slice(slots.length - limit);
      index = slots.length - 1;
    },
    replace(entry) {
      const kept = slot(index);
      slots = slots.map((s, i) => (i === index ? Object.freeze({ serial: kept.serial, entry }) : s));
    },
    back() {
      if (index === 0) return undefined;
      index -= 1;
      return slot(index).entry;
    },
    forward() {
      if (index >= slots.length - 1) return undefined;
      index += 1;
      return slot(index).entry;
    },
    moveTo(serial) {
      const at = slots.findIndex((s) => s.serial === serial);
      if (at < 0) return false;
      index = at;
      return true;
    },
    reset(entry) {
      slots = [make(entry)];
      index = 0;
    },
  };
}
