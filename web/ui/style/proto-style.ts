// The only way a component gets an inline style: an engineering hook or a
// named template, each value checked so that free text never reaches a style.
import type { CSSProperties } from 'react';
import { colourSlots } from '../../../assets/theme/palette';
import { themes } from '../../../assets/theme/catalogue';
import { engineeringHooks, hookSlotText, isEngineeringHook, type EngineeringHook, type HookSlot } from '../overlay/style-hooks';
import { styleTemplates, type StyleTemplate, type StyleTemplateKey } from './style-templates';

export type StyleKey = EngineeringHook | StyleTemplateKey;
export type StyleValue = number | string | undefined;

type Piece = { readonly text: string } | { readonly param: number; readonly slot: boolean };
type Declaration = { readonly name: string; readonly pieces: readonly Piece[] };

const slotNames: ReadonlySet<string> = new Set(colourSlots);
const swatchColours: ReadonlySet<string> = new Set(
  themes.flatMap((t) => [...t.swatches.light, ...t.swatches.dark]),
);
const TOKEN_REFERENCE = /^var\(--[a-z0-9_-]+\)$/;
const PLACEHOLDER = /\{(\d+)\}/g;

/** React's spelling of a property: custom properties unchanged, others camel-cased. */
export const styleName = (property: string): string =>
  property.startsWith('--') ? property : property.replace(/-([a-z])/g, (_, c: string) => c.toUpperCase());

function piecesOf(value: string): Piece[] {
  const pieces: Piece[] = [];
  let at = 0;
  for (const match of value.matchAll(PLACEHOLDER)) {
    const before = value.slice(at, match.index);
    if (before !== '') pieces.push({ text: before });
    // A value after "--slot-" names a colour slot, so only the slot names fit there.
    pieces.push({ param: Number(match[1]), slot: before.endsWith('--slot-') });
    at = match.index + match[0].length;
  }
  if (at < value.length) pieces.push({ text: value.slice(at) });
  return pieces;
}

function compile(key: string, entry: StyleTemplate): Declaration[] {
  const declarations: Declaration[] = [];
  for (const part of entry.template.split(';')) {
    const colon = part.indexOf(':');
    if (colon < 0) continue;
    const pieces = piecesOf(part.slice(colon + 1).trim());
    for (const piece of pieces) {
      if ('param' in piece && piece.param >= entry.params.length) {
        throw new Error(`protoStyle: ${key} has no param ${piece.param}`);
      }
    }
    declarations.push({ name: styleName(part.slice(0, colon).trim()), pieces });
  }
  return declarations;
}

const finite = (value: StyleValue): value is number => typeof value === 'number' && Number.isFinite(value);

/** The text of one placeholder, or the tail of the value error that refuses it. */
type ParamText = { readonly text: string } | { readonly error: string };

function paramText(entry: StyleTemplate, piece: { param: number; slot: boolean }, value: StyleValue, key: string): ParamText {
  const param = entry.params[piece.param];
  if (param.kind === 'number') {
    return finite(value) ? { text: String(value) } : { error: `number param ${piece.param} of ${key} is not a finite number` };
  }
  const accepted = piece.slot
    ? typeof value === 'string' && slotNames.has(value)
    : finite(value) || (typeof value === 'string' && (TOKEN_REFERENCE.test(value) || swatchColours.has(value)));
  return accepted ? { text: String(value) } : { error: `css param ${piece.param} of ${key} is not a token reference` };
}

export type ProtoStyleOptions = {
  readonly templates: ReadonlyMap<string, StyleTemplate>;
  /** Production drops a refused declaration; development throws so the mistake shows. */
  readonly production: boolean;
};

export function createProtoStyle({ templates, production }: ProtoStyleOptions) {
  const compiled = new Map<string, Declaration[]>();
  const refuse = (message: string): never => {
    throw new Error(`protoStyle: ${message}`);
  };

  function fromHook(key: EngineeringHook, values: readonly StyleValue[]): Record<string, string> {
    const slots: readonly HookSlot[] = engineeringHooks[key];
    if (values.length > slots.length) refuse(`${key} takes ${slots.length} values, got ${values.length}`);
    const style: Record<string, string> = {};
    slots.forEach((slot, i) => {
      let text: string | null | undefined;
      try {
        text = hookSlotText(slot, values[i], key, refuse);
      } catch (error) {
        if (!production) throw error;
        return;
      }
      if (typeof text === 'string') style[styleName(slot.property)] = text;
    });
    return style;
  }

  function fromTemplate(key: string, entry: StyleTemplate, values: readonly StyleValue[]): Record<string, string> {
    if (entry.passThrough) refuse(`${key} is a pass-through hook`);
    const wanted = entry.params.length;
    if (values.length > wanted || (!production && values.length < wanted)) {
      refuse(`${key} takes ${wanted} values, got ${values.length}`);
    }
    let declarations = compiled.get(key);
    if (!declarations) {
      declarations = compile(key, entry);
      compiled.set(key, declarations);
    }
    const style: Record<string, string> = {};
    declarations.forEach(({ name, pieces }) => {
      let text = '';
      for (const piece of pieces) {
        if ('text' in piece) {
          text += piece.text;
          continue;
        }
        const result = paramText(entry, piece, values[piece.param], key);
        if ('error' in result) {
          if (!production) refuse(result.error);
          return;
        }
        text += result.text;
      }
      style[name] = text;
    });
    return style;
  }

  return function protoStyle(key: StyleKey, values: readonly StyleValue[] = []): CSSProperties {
    const name: string = key;
    if (isEngineeringHook(name)) return fromHook(name, values);
    const entry = templates.get(name);
    if (!entry) return refuse(`unknown style hook ${name}`);
    // Every key is a CSS property in React's spelling and every value a checked text.
    return fromTemplate(name, entry, values) as CSSProperties;
  };
}

export const protoStyle = createProtoStyle({ templates: styleTemplates, production: import.meta.env.PROD });
