// The tasks whose editor is waiting to close, per window: their write
// failures keep their toasts, since no editor is left to show them.
const byApp = new WeakMap<object, Set<string>>();

export function closingTasks(app: object): Set<string> {
  let set = byApp.get(app);
  if (!set) {
    set = new Set();
    byApp.set(app, set);
  }
  return set;
}
