// Task editor benchmark in the real WebKit: a keystroke in the notes of a task
// with 20,000-character notes and 50 activity events, to the next painted
// frame, beside the same keystroke in a bare text area holding the same text
// on the same page, both measured in the same run. Aim: at most 1.5x. The
// notes start short by the keys typed and reach 20,000 with the last one.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/editor/notes-typing.mjs [keys]
// BENCH_NOTES sets the notes' length and BENCH_EVENTS the activity records.
import { median, pageJob, pct } from '../page-jobs.mjs';
import { bootOutcome, drive, eventually, makeSandbox, REGISTER_FAMILIES, reloadBooted, startDisplay, startSession } from '../../e2e/harness.mjs';

const keys = Number(process.argv[2] ?? 60);
const NOTES = Number(process.env.BENCH_NOTES ?? 20_000);
const EVENTS = Number(process.env.BENCH_EVENTS ?? 50);
const WARM = 5;
// Notes at the limit refuse every further key unsaved; these start short by the keys
// typed, so each key goes through the save model and the last reaches NOTES.
const START = Math.max(0, NOTES - WARM - keys);

const SEED = `${REGISTER_FAMILIES}
  const [notesLength, events] = args;
  const now = new Date();
  const notes = 'Notes for the bench. '.repeat(Math.ceil(notesLength / 21)).slice(0, notesLength);
  const ops = [
    { kind: 'list.insert', row: { id: 'l0', title: 'Bench', order: 0, isDefault: true } },
    { kind: 'task.insert', row: { id: 't0', listId: 'l0', title: 'Long notes', order: 0, notes } },
    { kind: 'task.setLists', taskId: 't0', listIds: ['l0'] },
  ];
  for (let i = 0; i < events; i++) {
    const at = new Date(now.getTime() - i * 60000).toISOString();
    ops.push({ kind: 'event.append', row: { id: 'evt_b' + i, at, entityType: 'task', entityId: 't0', taskId: 't0', kind: 'status', payload: { from: 'todo', to: i % 2 ? 'done' : 'wip' } } });
  }
  await app.repos.apply(ops, { now: now.toISOString(), origin: 'command' });`;

// One key typed at the end of the text area: the value the way typing sets it, the input
// event React follows, then the time to the frame after the next paint.
const TYPE = `const [selector, count] = args;
  const area = document.querySelector(selector);
  const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
  area.focus();
  const times = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    setValue.call(area, area.value + 'x');
    area.dispatchEvent(new InputEvent('input', { bubbles: true, data: 'x', inputType: 'insertText' }));
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    times.push(performance.now() - start);
  }
  return times;`;

// The same text in a bare text area, outside React, as wide as the notes field.
const BARE = `const [notesLength] = args;
  const field = document.querySelector('#sec-details .notes-card textarea');
  const bare = document.createElement('textarea');
  bare.id = 'bench-bare';
  bare.style.width = field.getBoundingClientRect().width + 'px';
  bare.rows = 8;
  bare.value = 'Notes for the bench. '.repeat(Math.ceil(notesLength / 21)).slice(0, notesLength);
  document.body.append(bare);
  return true;`;

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await startSession(sandbox);
let editor;
let bare;
try {
  if ((await bootOutcome(s)).crashed) throw new Error('the window crashed at start');
  await pageJob(s, SEED, [START, EVENTS]);
  // The rows were written under the read model: a fresh boot reads them.
  await reloadBooted(s);
  await drive(s, "automation.app.router.navigate({ view: 'workspace', list: 'l0' }); automation.app.router.openTask('t0');");
  await eventually(() => s.exec(`return document.querySelector('#sec-details .notes-card textarea') !== null
    && document.querySelector('#sec-activity:not([aria-busy])') !== null`).catch(() => false), 'the editor with its activity read', 60_000);
  await pageJob(s, BARE, [START]);
  // One short round each first, so both paths are warm before any timing.
  await pageJob(s, TYPE, ['#bench-bare', WARM]);
  await pageJob(s, TYPE, ['#sec-details .notes-card textarea', WARM]);
  bare = await pageJob(s, TYPE, ['#bench-bare', keys]);
  editor = await pageJob(s, TYPE, ['#sec-details .notes-card textarea', keys]);
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const line = (label, xs) => `  ${label} median ${median(xs).toFixed(1)} ms, p95 ${pct(xs, 0.95).toFixed(1)} ms`;
console.log(`keystroke to painted text, ${keys} keys, notes from ${START} to ${NOTES} characters, ${EVENTS} activity records:`);
console.log(line('bare text area      ', bare));
console.log(line('task editor notes   ', editor));
console.log(`  ratio ${(median(editor) / median(bare)).toFixed(2)}x (aim: at most 1.5x)`);
