// The floor of a list scroll in this WebKit: the page's own rendered row,
// copied into a bare scroller over the same stylesheet with the app hidden,
// scrolled the same way. What the bare rows cost is not the app's to cut.
import { median, pct } from './page-jobs.mjs';

/**
 * A page job: copies the first `.task-row` under `selector` `args[1]` times
 * into a scroller of the same place, size and classes, hides `#root`, and
 * samples idle frames, then a scroll of 120 px a frame to the end or at most
 * `args[2]` frames. `args[0]` "full" appends every row; "windowed" keeps only
 * the rows in view and 20 beyond each end, moving them by hand on each scroll
 * (no framework), as a windowed list does. Answers { idle, scroll } intervals.
 */
export const floorScript = (selector) => `const [mode, count, most = Infinity] = args;
  const body = document.querySelector(${JSON.stringify(selector)});
  const sample = body?.querySelector('.task-row');
  if (!sample) throw new Error('no rendered row to copy');
  const box = body.getBoundingClientRect();
  const gap = Number.parseFloat(getComputedStyle(sample.parentElement).rowGap) || 0;
  const step = sample.getBoundingClientRect().height + gap;
  const rowAt = (i) => {
    const row = sample.cloneNode(true);
    for (const el of [row, ...row.querySelectorAll('[id]')]) el.id = el.id + '-floor' + i;
    row.dataset.taskId = 'floor' + i;
    row.tabIndex = -1;
    row.setAttribute('aria-posinset', String(i + 1));
    const title = row.querySelector('.task-row__title');
    if (title) title.textContent = 'Task ' + i + ' of list 0';
    return row;
  };
  const scroller = document.createElement('div');
  scroller.className = body.className;
  Object.assign(scroller.style, { position: 'fixed', left: box.left + 'px', top: box.top + 'px', width: box.width + 'px', height: box.height + 'px', boxSizing: 'border-box' });
  const tree = document.createElement('div');
  tree.className = sample.parentElement.className;
  tree.setAttribute('role', 'tree');
  scroller.append(tree);
  let place = () => undefined;
  if (mode === 'full') {
    for (let i = 0; i < count; i += 1) tree.append(rowAt(i));
  } else {
    const head = document.createElement('div');
    const tail = document.createElement('div');
    head.className = tail.className = 'virt-spacer';
    tree.append(head, tail);
    const rows = new Map();
    place = () => {
      const first = Math.floor(scroller.scrollTop / step);
      const last = Math.floor((scroller.scrollTop + scroller.clientHeight) / step);
      const from = Math.max(0, first - 20);
      const to = Math.min(count - 1, last + 20);
      for (const [i, row] of rows) if (i < from || i > to) { row.remove(); rows.delete(i); }
      let before = null;
      for (let i = to; i >= from; i -= 1) {
        if (!rows.has(i)) { rows.set(i, rowAt(i)); tree.insertBefore(rows.get(i), before ?? tail); }
        before = rows.get(i);
      }
      head.style.height = Math.max(0, from * step - gap) + 'px';
      tail.style.height = Math.max(0, (count - 1 - to) * step - gap) + 'px';
    };
    let asked = false;
    scroller.addEventListener('scroll', () => {
      if (asked) return;
      asked = true;
      requestAnimationFrame(() => { asked = false; place(); });
    }, { passive: true });
  }
  const root = document.getElementById('root');
  const shown = root.style.display;
  root.style.display = 'none';
  document.body.append(scroller);
  place();
  const frames = (scrolling) => new Promise((done) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (scrolling) {
        const before = scroller.scrollTop;
        scroller.scrollTop = before + 120;
        if ((scroller.scrollTop === before && times.length > 2) || times.length > most) return done(times);
      } else if (times.length > 120) return done(times);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const intervals = (times) => times.slice(1).map((t, i) => t - times[i]);
  try {
    await frames(false);
    const idle = intervals(await frames(false));
    const scroll = intervals(await frames(true));
    return { idle, scroll };
  } finally {
    scroller.remove();
    root.style.display = shown;
  }`;

/** One floor run's figures: idle and scroll p95, and the frames over 1.5x the idle median. */
export function floorFigures({ idle, scroll }) {
  return { idleP95: pct(idle, 0.95), scrollP95: pct(scroll, 0.95), dropped: scroll.filter((dt) => dt > median(idle) * 1.5).length, frames: scroll.length };
}

/** The "floor" lines printed under the app's scroll figures, medians over the runs. */
export function floorLines(label, runs) {
  const idle = median(runs.map((r) => r.idleP95));
  const scroll = median(runs.map((r) => r.scrollP95));
  return `  floor, ${label.padEnd(22)} idle p95 ${idle.toFixed(1)} ms, scroll p95 ${scroll.toFixed(1)} ms over ${median(runs.map((r) => r.frames))} frames: ${(scroll / idle).toFixed(2)}x, ${median(runs.map((r) => r.dropped))} over 1.5x idle`;
}
