// Finds a layer's anchor by its key: an id, else a trigger carrying the key.
const attrValue = (key: string) => key.replace(/["\\]/g, '\\$&');

const escapeId = (key: string) =>
  typeof CSS !== 'undefined' && typeof CSS.escape === 'function'
    ? CSS.escape(key)
    : key.replace(/[^\w-]/g, (c) => `\\${c}`);

export function findAnchor(root: Document | Element, key: string): HTMLElement | null {
  if (!key) return null;
  const byId = root.querySelector<HTMLElement>(`#${escapeId(key)}`);
  if (byId) return byId;
  const arg = `[data-arg="${attrValue(key)}"]`;
  return root.querySelector<HTMLElement>(`${arg}[aria-haspopup]`) ?? root.querySelector<HTMLElement>(`${arg}[data-act]`);
}
