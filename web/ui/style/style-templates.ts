// The generated table of style templates, checked once when the module loads.
import { z } from 'zod';
import generated from '../../../assets/style-templates/style-templates.json';

const templateParamSchema = z.discriminatedUnion('kind', [
  z.object({ kind: z.literal('css') }),
  // The unit is already in the template text; it is kept for readers of the table.
  z.object({ kind: z.literal('number'), unit: z.enum(['px', '%', 's', '']) }),
]);

export const styleTemplateSchema = z.object({
  template: z.string(),
  properties: z.array(z.string()),
  params: z.array(templateParamSchema),
  sources: z.array(z.string()),
  passThrough: z.boolean(),
});

export type StyleTemplate = z.infer<typeof styleTemplateSchema>;
export type TemplateParam = z.infer<typeof templateParamSchema>;

const GENERATED_MARKER = '$generated';

export type StyleTemplateKey = Exclude<keyof typeof generated, typeof GENERATED_MARKER>;

/** A generated table without its "$generated" note, which is not an entry. */
export function withoutGeneratedMarker<T>(table: Readonly<Record<string, T>>): Record<string, T> {
  const { [GENERATED_MARKER]: _marker, ...entries } = table;
  return entries;
}

/** Checks every entry; a broken table is a build mistake, so it throws. */
export function loadStyleTemplates(table: Readonly<Record<string, unknown>>): ReadonlyMap<string, StyleTemplate> {
  const entries = Object.entries(withoutGeneratedMarker(table)).map(([key, raw]) => {
    const parsed = styleTemplateSchema.safeParse(raw);
    if (!parsed.success) throw new Error(`style template ${key} is malformed: ${parsed.error.message}`);
    return [key, Object.freeze(parsed.data)] as const;
  });
  return new Map(entries);
}

export const styleTemplates: ReadonlyMap<string, StyleTemplate> = loadStyleTemplates(generated);
