import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import generated from './style-templates.json';
import { loadStyleTemplates, styleTemplates } from '../../web/ui/style/style-templates';

const entries = [...styleTemplates.entries()];
const sha8 = (text: string) => createHash('sha256').update(text, 'utf8').digest('hex').slice(0, 8);

describe('the style template table', () => {
  it('loads every entry but the generated-table note', () => {
    expect(Object.keys(generated)[0]).toBe('$generated');
    expect(entries).toHaveLength(170);
    expect(styleTemplates.has('$generated')).toBe(false);
  });

  // The key is how a template is found; a text edited without a new key would
  // silently change every place that uses it.
  it('names each template by its area and the digest of its text', () => {
    const areas = /^(external|views|extras|workspace|overlays|ui|windows|task|settings|main|screens-c|screens-ab|shell|ui-more)\./;
    const wrong = entries.filter(([key, t]) => !areas.test(key) || key.split('.')[1] !== sha8(t.template));
    expect(wrong.map(([key]) => key)).toEqual([]);
  });

  it('lists the properties and one param per placeholder, with the unit the text carries', () => {
    for (const [key, t] of entries) {
      const parts = t.template.split(';').filter((p) => p.includes(':'));
      expect([key, t.properties]).toEqual([key, parts.map((p) => p.slice(0, p.indexOf(':')).trim())]);
      const indexes = [...t.template.matchAll(/\{(\d+)\}/g)].map((m) => Number(m[1]));
      expect([key, t.params.length]).toEqual([key, indexes.length === 0 ? 0 : Math.max(...indexes) + 1]);
      t.params.forEach((p, i) => {
        if (p.kind === 'number') expect([key, t.template.includes(`{${i}}${p.unit}`)]).toEqual([key, true]);
      });
      expect([key, t.passThrough]).toEqual([key, false]);
    }
  });

  it('refuses a malformed entry when loaded', () => {
    expect(() => loadStyleTemplates({ 'ui.00000000': { template: 'x:{0}', params: [{ kind: 'length' }] } }))
      .toThrow('style template ui.00000000 is malformed');
  });
});
