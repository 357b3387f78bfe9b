// Checks the demo dataset before building from it: its members, wall times
// and references, failing with the first fault found.
import type { demoDataset, DemoTask } from './demo-dataset';

type Dataset = typeof demoDataset;
export type DemoDataset = Omit<Dataset, 'tasks' | 'activity' | 'comments' | 'smartLists'> & {
  readonly tasks: readonly DemoTask[];
  readonly activity: readonly { readonly id: string; readonly at: string; readonly who: string; readonly type: string; readonly task: string }[];
  readonly comments: Readonly<Record<string, readonly { readonly who: string; readonly at: string; readonly text: { readonly en: string; readonly ar: string } }[]>>;
  readonly smartLists: readonly { readonly id: string; readonly name: { readonly en: string; readonly ar: string }; readonly rules: Readonly<Record<string, unknown>> }[];
};

const WALL = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}$/;
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const MEMBERS: readonly [string, 'wall' | 'object' | 'array'][] = [
  ['today', 'wall'], ['people', 'object'], ['projects', 'array'], ['lists', 'array'], ['tags', 'object'], ['tasks', 'array'],
  ['smartLists', 'array'], ['templates', 'array'], ['activity', 'array'], ['comments', 'object'], ['files', 'object'],
];

function wall(text: unknown): void {
  if (typeof text !== 'string' || !WALL.test(text)) throw new Error(`demo snapshot: not a wall time: ${String(text)}`);
}

function checkReferences(d: DemoDataset): void {
  const tasks = new Set(d.tasks.map((t) => t.id));
  const lists = new Set<string>(d.lists.map((l) => l.id));
  const task = (key: string) => {
    if (!tasks.has(key)) throw new Error(`demo snapshot: unknown task ${key}`);
  };
  const person = (key: string) => {
    if (!Object.hasOwn(d.people, key)) throw new Error(`demo snapshot: unknown person ${key}`);
  };
  for (const t of d.tasks) {
    for (const w of [t.due, t.start, t.done, t.created]) if (w !== undefined) wall(w);
    if (t.parent !== undefined) task(t.parent);
    for (const p of t.depends ?? []) task(p);
    if (t.parent === undefined && !lists.has(t.lists[0] ?? '')) throw new Error(`demo snapshot: unknown home list of ${t.id}`);
  }
  for (const a of d.activity) {
    wall(a.at);
    task(a.task);
    person(a.who);
  }
  for (const [key, comments] of Object.entries(d.comments)) {
    task(key);
    for (const c of comments) {
      wall(c.at);
      person(c.who);
    }
  }
}

export function validateDemoDataset(value: unknown): DemoDataset {
  if (!isObject(value)) throw new Error('demo snapshot: not an object');
  for (const [name, kind] of MEMBERS) {
    const v = value[name];
    const ok = kind === 'wall' ? typeof v === 'string' : kind === 'array' ? Array.isArray(v) : isObject(v);
    if (!ok) throw new Error(`demo snapshot: bad or missing "${name}"`);
  }
  wall(value.today);
  const dataset = value as unknown as DemoDataset;
  checkReferences(dataset);
  return dataset;
}
