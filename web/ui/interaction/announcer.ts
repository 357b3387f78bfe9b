// Screen-reader announcements through the window's two live regions, one text at a time.
import { useMemo } from 'react';

export type Politeness = 'polite' | 'assertive';

type Queue = {
  readonly politeness: Politeness;
  pending: string[];
  running: boolean;
  /** The text between emptying the region and writing it; null once withdrawn. */
  writing: string | null;
};

type Queues = Readonly<Record<Politeness, Queue>>;

const queuesByDoc = new WeakMap<Document, Queues>();

const makeQueue = (politeness: Politeness): Queue => ({ politeness, pending: [], running: false, writing: null });

function queuesOf(doc: Document): Queues {
  let queues = queuesByDoc.get(doc);
  if (!queues) {
    queues = { polite: makeQueue('polite'), assertive: makeQueue('assertive') };
    queuesByDoc.set(doc, queues);
  }
  return queues;
}

const regionOf = (doc: Document, politeness: Politeness) =>
  doc.querySelector<HTMLElement>(`.sr-only[aria-live="${politeness}"][aria-atomic="true"]`);

function run(doc: Document, q: Queue): void {
  const text = q.pending.shift();
  if (text === undefined) {
    q.running = false;
    return;
  }
  const region = regionOf(doc, q.politeness);
  if (!region) {
    // The feedback host is not mounted yet; the next announcement tries again.
    q.pending.unshift(text);
    q.running = false;
    return;
  }
  q.running = true;
  // Emptying first makes the same text twice in a row a change the reader hears.
  region.textContent = '';
  q.writing = text;
  setTimeout(() => {
    if (q.writing === text) region.textContent = text;
    q.writing = null;
    setTimeout(() => run(doc, q), 0);
  }, 0);
}

export function announceIn(doc: Document, text: string, politeness: Politeness = 'polite'): void {
  if (text.trim() === '') return;
  const q = queuesOf(doc)[politeness];
  q.pending.push(text);
  if (!q.running) run(doc, q);
}

export function withdrawIn(doc: Document, text: string): void {
  for (const q of Object.values(queuesOf(doc))) {
    q.pending = q.pending.filter((t) => t !== text);
    if (q.writing === text) q.writing = null;
    const region = regionOf(doc, q.politeness);
    if (region?.textContent === text) region.textContent = '';
  }
}

export type Announcer = {
  readonly announce: (text: string, politeness?: Politeness) => void;
  readonly withdraw: (text: string) => void;
};

export function useAnnouncer(doc: Document = document): Announcer {
  return useMemo(() => ({
    announce: (text, politeness) => announceIn(doc, text, politeness),
    withdraw: (text) => withdrawIn(doc, text),
  }), [doc]);
}
