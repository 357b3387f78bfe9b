// Key to pixels at two store sizes: a real key sent through the X server to a
// row of an open list, timed to the list's last changed pixels on the screen.
// A is a store of BENCH_SMALL tasks in one list; B is BENCH_LISTS lists of
// BENCH_PER_LIST tasks (10,000 in lists of 2,000 by default). Each store runs
// in its own window on its own X display, both at once, and every key goes to
// A and B by turns, so the machine's noise falls on both.
// Edits: "x" (done, a new task each time), Alt+Down / Alt+Up (move), F2 + typing +
// Return (title; Return is timed), typing in the quick-add bar + Return
// (quick add; Return is timed).
// Run: node bench/felt/edit-keys.mjs [keys per edit]
import { eventually, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { largestWindow, xdotool } from '../../e2e/pointer.mjs';
import { seededSession } from '../webkit-jobs.mjs';
import { elementRect, helpers, ratioLine, SCREEN, watchScreen } from './screen.mjs';

const runs = Number(process.argv[2] ?? 10);
const SMALL = Number(process.env.BENCH_SMALL ?? 100);
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);
const { watch } = helpers();

/** A window on a seeded store with list l0 open, the pointer out of the way and the keyboard on the window. */
async function openStore(lists, perList) {
  const display = await startDisplay();
  const sandbox = makeSandbox(display.display);
  const s = await seededSession(sandbox, lists, perList);
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-l0") !== null'), 'the seeded lists', 120_000);
  await s.click('#nav-l0');
  await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body .task-row").length > 5'), 'the rows', 120_000);
  // The list's first rows, where every edit here shows; the toasts below stay out of it.
  const body = { ...(await elementRect(s, display.display, '.ws-list__body')), height: 320 };
  const win = largestWindow(display.display, ['--name', 'Nivora']);
  xdotool(display.display, ['windowactivate', '--sync', win]);
  // Off the window: no hover or tooltip changes the pixels under watch.
  xdotool(display.display, ['mousemove', String(SCREEN.width - 5), String(SCREEN.height - 5)]);
  return { display, sandbox, s, body, name: `${lists * perList} tasks` };
}

/** Focuses row `id`, scrolled back to the top first: a quick add scrolls the list to its new row. */
async function focusRow(store, id) {
  const find = `const row = document.querySelector('.ws-list__body [data-task-id="' + arguments[0] + '"]');`;
  const top = `for (let e = document.querySelector('.ws-list__body'); e; e = e.parentElement) e.scrollTop = 0;`;
  await eventually(() => store.s.exec(`${find} if (row) { row.focus(); return true; } ${top} return false;`, [id]), `${store.name}: row ${id}`);
}
const rowState = (store, id) => store.s.exec(`const r = document.querySelector('.ws-list__body [data-task-id="' + arguments[0] + '"]');
  return r && { done: r.querySelector('.task-check')?.dataset.state, title: r.querySelector('.task-row__title')?.textContent,
    index: [...document.querySelectorAll('.ws-list__body [role=treeitem]')].indexOf(r) };`, [id]);
const type = (store, text) => xdotool(store.display.display, ['type', '--delay', '5', text]);

let dropped = 0;

/**
 * The key, timed to the rectangle's last look once it has been still (the
 * focus ring drawn). `shown` asks the page whether the key's effect is there:
 * if not yet when the screen went still, the look timed was not the key's
 * (a late focus ring, a caret), and the key is not counted (null).
 */
async function timedKey(store, key, shown, rect = store.body) {
  const result = await watchScreen(watch, store.display.display, rect, { key, settle: 3000 }).done;
  if (result.final === null) throw new Error(`${store.name}: ${key} changed nothing on the screen`);
  if (process.env.BENCH_VERBOSE) console.log(store.name, key, JSON.stringify(result));
  if (await shown()) return result.final;
  dropped += 1;
  return null;
}

// Each edit: untimed setup, the timed key, and a check that the key did what it should.
const EDITS = {
  async completion(store, i) {
    // One more open task each time, as a person works down the list; each leaves for the done group.
    const id = `t0_${2 + i}`;
    await focusRow(store, id);
    const done = async () => (await rowState(store, id))?.done !== 'todo';
    const ms = await timedKey(store, 'x', done);
    await eventually(done, `${store.name}: the completion ${i}`);
    return ms;
  },
  async move(store, i) {
    await focusRow(store, 't0_0');
    const before = (await rowState(store, 't0_0')).index;
    const down = i % 2 === 0;
    const moved = async () => (await rowState(store, 't0_0')).index === before + (down ? 1 : -1);
    const ms = await timedKey(store, down ? 'alt+Down' : 'alt+Up', moved);
    await eventually(moved, `${store.name}: the move ${i}`);
    return ms;
  },
  async title(store, i) {
    await focusRow(store, 't0_1');
    xdotool(store.display.display, ['key', 'F2']);
    await eventually(() => store.s.exec('return document.activeElement?.classList.contains("task-row__rename")'), `${store.name}: the title field`);
    const title = `Renamed ${i}`;
    type(store, title);
    await eventually(() => store.s.exec('return document.activeElement?.value === arguments[0]', [title]), `${store.name}: the typed title`);
    const renamed = async () => (await rowState(store, 't0_1')).title === title;
    const ms = await timedKey(store, 'Return', renamed);
    await eventually(renamed, `${store.name}: the title ${i}`);
    return ms;
  },
  async add(store, i) {
    await store.s.exec('document.querySelector(".quick-add__input").focus();');
    const title = `Added ${i}`;
    type(store, title);
    await eventually(() => store.s.exec('return document.activeElement?.value === arguments[0]', [title]), `${store.name}: the typed task`);
    const rect = store.addRect ?? store.body;
    const added = () => store.s.exec('return [...document.querySelectorAll(".ws-list__body .task-row__title")].some((t) => t.textContent === arguments[0])', [title]).catch(() => false);
    const ms = await timedKey(store, 'Return', added, rect);
    await eventually(added, `${store.name}: the added task ${i}`);
    return ms;
  },
};

/**
 * Where a quick add shows: the list body when the new row lands in view,
 * else the list's heading with its counts (the row goes below the fold).
 */
async function addRect(store) {
  await store.s.exec('document.querySelector(".quick-add__input").focus();');
  type(store, 'Warm up');
  await eventually(() => store.s.exec('return document.activeElement?.value === "Warm up"'), 'the warm-up task');
  xdotool(store.display.display, ['key', 'Return']);
  const inView = await eventually(() => store.s.exec(`const b = document.querySelector('.ws-list__body').getBoundingClientRect();
    const row = [...document.querySelectorAll('.ws-list__body .task-row')].find((r) => r.textContent.includes('Warm up'));
    const counts = /\\b(\\d+) open/.exec(document.querySelector('.ws-list').textContent)?.[1];
    if (!row && counts === undefined) return null;
    const r = row?.getBoundingClientRect();
    return { inView: Boolean(r && r.top >= b.top && r.bottom <= b.bottom) };`).catch(() => null), 'the warm-up add');
  if (inView.inView) return store.body;
  // The heading from its top to just above the quick-add bar.
  const head = await elementRect(store.s, store.display.display, '.ws-list');
  const bar = await elementRect(store.s, store.display.display, '.quick-add');
  xdotool(store.display.display, ['mousemove', String(SCREEN.width - 5), String(SCREEN.height - 5)]);
  return { x: head.x, y: head.y, width: head.width, height: Math.max(1, bar.y - head.y - 4) };
}

const figures = {};
const a = await openStore(1, SMALL);
let b = null;
try {
  b = await openStore(LISTS, PER_LIST);
  for (const store of [a, b]) store.addRect = await addRect(store);
  const addWatches = a.addRect === a.body ? 'the list body' : 'the heading with the counts';
  for (const [name, edit] of Object.entries(EDITS)) {
    figures[name] = { a: [], b: [] };
    for (let i = 0; i < runs; i++) {
      // By turns, the order flipped each time.
      const pair = i % 2 === 0 ? [['a', a], ['b', b]] : [['b', b], ['a', a]];
      for (const [side, store] of pair) {
        const ms = await edit(store, i);
        if (ms !== null) figures[name][side].push(ms);
      }
    }
  }
  console.log(`key to the list's last changed pixels, ${runs} keys each, min / median; A ${a.name}, B ${b.name} (a list of ${PER_LIST}); quick add watches ${addWatches}; ${dropped} keys not counted (the screen went still before the page showed the edit)`);
  for (const [name, f] of Object.entries(figures)) console.log(ratioLine(name, f.a, f.b, 'ms', '≤ 1.5'));
} finally {
  for (const store of [a, b].filter(Boolean)) {
    await store.s.stop();
    await store.display.stop();
    store.sandbox.remove();
  }
}
