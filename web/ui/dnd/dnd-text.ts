// A drag message as text, its nested messages translated too.
import type { MessagePart, Params } from '../../i18n/types';
import type { DndMessage } from './dnd-core';

type Tt = (key: string, params?: Params) => string;

const isMessage = (v: unknown): v is DndMessage => typeof v === 'object' && v !== null && 'key' in v && typeof (v as { key: unknown }).key === 'string';

export function dndText(tt: Tt, message: DndMessage): string {
  const params: Record<string, string | number | boolean | null | undefined | MessagePart | readonly MessagePart[]> = {};
  for (const [name, value] of Object.entries(message.params ?? {})) params[name] = isMessage(value) ? dndText(tt, value) : value;
  return tt(message.key, params);
}
