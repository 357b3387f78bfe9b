// The colour palette of lists and projects, and the colour a new one takes.
export const listColours = Object.freeze([
  'red', 'orange', 'yellow', 'lime', 'green', 'teal', 'cyan', 'blue', 'indigo', 'purple', 'pink', 'gray',
] as const);

export type ListColour = (typeof listColours)[number];

/** The first palette colour not in use; when all are, the one after the last used (wrapping). */
export function nextListColour(inUse: readonly (string | null)[]): ListColour {
  const free = listColours.find((c) => !inUse.includes(c));
  if (free) return free;
  const last = inUse[inUse.length - 1];
  const at = listColours.findIndex((c) => c === last);
  return at < 0 ? 'gray' : (listColours[(at + 1) % listColours.length] as ListColour);
}
