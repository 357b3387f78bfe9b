// What the real-WebKit benchmarks share: running a page body as a job,
// the frame-interval sampler of a scrolling body, and the percentiles.
import { eventually } from '../e2e/harness.mjs';

/**
 * Runs an async page body as a job and polls for its answer: WebKitWebDriver
 * ends a waiting async script with an empty error whenever the page reports
 * any error event meanwhile, which a long scroll can raise.
 */
export async function pageJob(s, body, args = [], ms = 600_000) {
  await s.exec(`globalThis.__benchJob = null;
    const automation = globalThis.__NIVORA_AUTOMATION__;
    (async (args) => { ${body} })(arguments[0]).then((v) => { globalThis.__benchJob = { v }; }, (e) => { globalThis.__benchJob = { e: String(e?.stack ?? e) }; });`, [args]);
  // A page busy with the job may miss a poll; the next one asks again, unless the host has ended.
  const answer = await eventually(async () => {
    const value = await s.exec('return globalThis.__benchJob').catch(() => null);
    if (value === null && s.hostRunning && !s.hostRunning()) throw new Error('the host ended during the page job');
    return value;
  }, 'the page job', ms);
  if (answer.e) throw new Error(`in the page: ${answer.e}`);
  return answer.v;
}

/**
 * Frame intervals of the page: idle (args[0] "idle"), or while `selector` scrolls
 * one step a frame to its end, or for at most args[1] frames when given.
 */
export const framesScript = (selector) => `const mode = args[0];
  const most = args[1] ?? Infinity;
  const body = document.querySelector(${JSON.stringify(selector)});
  const times = [];
  await new Promise((done) => {
    const step = (t) => {
      times.push(t);
      if (mode === 'scroll') {
        const before = body.scrollTop;
        body.scrollTop = before + 120;
        if ((body.scrollTop === before && times.length > 2) || times.length > most) return done();
      } else if (times.length > 120) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  return times.slice(1).map((t, i) => t - times[i]);`;

export const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
export const median = (xs) => pct(xs, 0.5);

/**
 * The scroll of `framesScript`, each frame interval marked with whether the
 * page changed its DOM under `selector` since the frame before (the frames that
 * rendered rows against those where only the scroller moved), and for each
 * rendered frame how long after the frame's start its first DOM change came (the
 * script work before the commit). At most args[0] frames when given.
 */
export const splitFramesScript = (selector) => `const most = args[0] ?? Infinity;
  const body = document.querySelector(${JSON.stringify(selector)});
  let changed = false;
  let frameAt = 0;
  const commits = [];
  const watch = new MutationObserver(() => {
    if (!changed) commits.push(performance.now() - frameAt);
    changed = true;
  });
  watch.observe(body, { childList: true, subtree: true, attributes: true, characterData: true });
  const frames = [];
  let last = null;
  await new Promise((done) => {
    const step = (t) => {
      if (last !== null) frames.push([t - last, changed]);
      last = t;
      frameAt = performance.now();
      changed = false;
      const before = body.scrollTop;
      body.scrollTop = before + 120;
      if ((body.scrollTop === before && frames.length > 2) || frames.length >= most) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  watch.disconnect();
  return { frames, commits };`;
