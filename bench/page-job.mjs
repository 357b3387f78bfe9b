// What the real-WebKit benches share: an async page body run as a job and
// polled for its answer, and the percentiles they print.
import { eventually } from '../e2e/harness.mjs';

/**
 * Runs an async page body as a job and polls for its answer: WebKitWebDriver
 * ends a waiting async script with an empty error whenever the page reports
 * any error event meanwhile, which a long scroll can raise.
 */
export async function pageJob(s, body, args = []) {
  await s.exec(`globalThis.__benchJob = null;
    const automation = globalThis.__NIVORA_AUTOMATION__;
    (async (args) => { ${body} })(arguments[0]).then((v) => { globalThis.__benchJob = { v }; }, (e) => { globalThis.__benchJob = { e: String(e?.stack ?? e) }; });`, [args]);
  // A page busy with the job may miss a poll; the next one asks again.
  const answer = await eventually(() => s.exec('return globalThis.__benchJob').catch(() => null), 'the page job', 600_000);
  if (answer.e) throw new Error(`in the page: ${answer.e}`);
  return answer.v;
}

export const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
export const median = (xs) => pct(xs, 0.5);
