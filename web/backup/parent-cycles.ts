// Parent links that run in a circle: every task on one becomes a root.

/** Each task's parent, with every task on a parent cycle made a root. */
export function breakParentCycles(tasks: readonly { id: string; parentId?: string | null }[]): Map<string, string | null> {
  const parentOf = new Map(tasks.map((t) => [t.id, t.parentId ?? null]));
  const out = new Map<string, string | null>();
  for (const t of tasks) {
    const parent = parentOf.get(t.id) ?? null;
    if (parent === null || !parentOf.has(parent)) {
      out.set(t.id, null);
      continue;
    }
    const seen = new Set<string>([t.id]);
    let at: string | null = parent;
    while (at !== null && parentOf.has(at) && !seen.has(at)) {
      seen.add(at);
      at = parentOf.get(at) ?? null;
    }
    out.set(t.id, at === t.id ? null : parent);
  }
  return out;
}
