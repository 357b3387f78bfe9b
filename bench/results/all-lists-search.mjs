// Searching "All lists" in the real WebKit: a seeded store (size by BENCH_LISTS
// x BENCH_PER_LIST), three characters typed into the page's search field,
// first keydown to the frame after the matching rows are painted, beside a
// plain title filter in the same page: a bare field that filters the same
// titles after the same quiet and paints them as a plain list (aim: at most 3x).
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/results/all-lists-search.mjs [runs]
import { eventually, makeSandbox, startDisplay } from '../../e2e/harness.mjs';
import { median, pageJob, seededSession } from '../webkit-jobs.mjs';

const runs = Number(process.argv[2] ?? 5);
const LISTS = Number(process.env.BENCH_LISTS ?? 5);
const PER_LIST = Number(process.env.BENCH_PER_LIST ?? 2000);
// Matches a few dozen of the seeded titles ("Task 199 of list 0", "Task 1990 …").
const QUERY = '199';
// The search field's quiet before it filters; the plain filter waits as long.
const QUIET_MS = 150;

// Types the query a key at a time into a field, then waits for the frame after `painted()` holds.
const typeInto = (field, painted) => `const [query] = args;
  const field = ${field};
  field.focus();
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const start = performance.now();
  for (const key of query) {
    field.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
    setValue.call(field, field.value + key);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }
  await new Promise((done) => {
    const check = () => {
      if (${painted}) requestAnimationFrame(() => done());
      else requestAnimationFrame(check);
    };
    check();
  });
  return performance.now() - start;`;

const matchesOnly = (rows) => `(() => {
    const titles = [...document.querySelectorAll(${JSON.stringify(rows)})];
    return titles.length > 0 && titles.every((t) => t.textContent.includes(query));
  })()`;

const SEARCH = typeInto('document.querySelector(\'.results-page [role="searchbox"]\')', matchesOnly('.results-page .task-row .task-row__title'));

// A bare field over the same titles, read once from the read model.
const PLAIN_SETUP = `const titles = app.readModel.get().tasks.map((r) => r.task.title);
  const box = document.createElement('div');
  box.id = 'bench-plain';
  box.innerHTML = '<input id="bench-plain-field"><ul id="bench-plain-rows"></ul>';
  document.body.append(box);
  const field = box.querySelector('input');
  const list = box.querySelector('ul');
  let timer = 0;
  field.addEventListener('input', () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      const q = field.value;
      list.replaceChildren(...titles.filter((t) => t.includes(q)).map((t) => {
        const li = document.createElement('li');
        li.className = 'bench-plain-row';
        li.textContent = t;
        return li;
      }));
    }, ${QUIET_MS});
  });`;
const PLAIN = typeInto('document.getElementById("bench-plain-field")', matchesOnly('#bench-plain-rows .bench-plain-row'));
const PLAIN_CLEAR = `const field = document.getElementById('bench-plain-field');
  field.value = '';
  document.getElementById('bench-plain-rows').replaceChildren();`;

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await seededSession(sandbox, LISTS, PER_LIST);
const job = pageJob(s);

const results = { search: [], plain: [] };
try {
  await eventually(() => s.exec('return document.querySelector(\'.nav-item[data-arg="workspace"]\') !== null').catch(() => false), 'the shell');
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'the sidebar');
  await s.click('#nav-all');
  await eventually(() => s.exec('return document.querySelector(".results-page .task-row") !== null'), 'the rows');
  await job(`const { app } = automation;
  ${PLAIN_SETUP}`);
  for (let r = 0; r < runs; r++) {
    results.search.push(await job(SEARCH, [QUERY]));
    await s.click('.results-page [data-act="clearFilters"]');
    await eventually(() => s.exec('return document.querySelector(".ws-filter-note") === null && document.querySelectorAll(".results-page .task-row").length > 10').catch(() => false), 'the rows back', 60_000);
    results.plain.push(await job(PLAIN, [QUERY]));
    await job(PLAIN_CLEAR);
  }
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
const search = median(results.search);
const plain = median(results.plain);
console.log(`Search in All lists over a store of ${LISTS * PER_LIST} tasks, "${QUERY}" typed, median of ${runs} runs:`);
console.log(`  results page                 ${search.toFixed(0)} ms (min ${Math.min(...results.search).toFixed(0)})`);
console.log(`  plain title filter           ${plain.toFixed(0)} ms (min ${Math.min(...results.plain).toFixed(0)})`);
console.log(`  ratio                        ${(search / plain).toFixed(2)}x (aim: at most 3x)`);
