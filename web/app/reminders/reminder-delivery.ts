// Where a due reminder goes: this platform has no system notifications, so
// every reminder waits at the visibility gate and shows as a toast in the app.
import type { DueReminder } from './reminder-plan';

export type DeliveryDeps = {
  readonly capabilities: { readonly osNotifications?: boolean };
  readonly web: (reminder: DueReminder) => void;
  readonly inApp: (reminder: DueReminder) => void;
  readonly os?: (reminder: DueReminder) => void;
};

export function chooseReminderDelivery(deps: DeliveryDeps): (reminder: DueReminder, options: { paused: boolean }) => void {
  // Reminders show in the app even during a notification pause.
  return (reminder) => deps.web(reminder);
}

/** Whether the window shows now, and its changes. */
export type VisibilitySource = {
  visible(): boolean;
  subscribe(listener: (visible: boolean) => void): () => void;
};

export type VisibilityGate = {
  deliver(reminder: DueReminder): void;
  withdraw(taskId: string): void;
  readonly pending: number;
  dispose(): void;
};

export function createVisibilityGate(deps: {
  readonly lifecycle: VisibilitySource;
  readonly show: (reminder: DueReminder) => void;
  readonly visibleNow?: () => boolean;
}): VisibilityGate {
  let visible = true;
  // Insertion order is the showing order; a newer reminder of a task moves to the end.
  const waiting = new Map<string, DueReminder>();
  const flush = () => {
    const all = [...waiting.values()];
    waiting.clear();
    for (const reminder of all) deps.show(reminder);
  };
  let stop: (() => void) | null = deps.lifecycle.subscribe((now) => {
    visible = now;
    if (now) flush();
  });
  visible = deps.lifecycle.visible();
  return {
    deliver(reminder): void {
      if (!visible && deps.visibleNow?.() === true) visible = true;
      if (visible) return deps.show(reminder);
      waiting.delete(reminder.taskId);
      waiting.set(reminder.taskId, reminder);
    },
    withdraw: (taskId) => void waiting.delete(taskId),
    get pending() {
      return waiting.size;
    },
    dispose(): void {
      stop?.();
      stop = null;
      waiting.clear();
    },
  };
}

/** The document's visibility as a source for the gate. */
export function documentVisibility(doc: Pick<Document, 'visibilityState' | 'addEventListener' | 'removeEventListener'> | null): VisibilitySource {
  return {
    visible: () => doc?.visibilityState === 'visible',
    subscribe(listener) {
      if (!doc) return () => {};
      const onChange = () => listener(doc.visibilityState === 'visible');
      doc.addEventListener('visibilitychange', onChange);
      return () => doc.removeEventListener('visibilitychange', onChange);
    },
  };
}
