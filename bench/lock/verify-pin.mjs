// PIN check benchmark in the real WebKit window: one `verifyPin` of the
// window's lock controller (PBKDF2-HMAC-SHA-256, 600,000 iterations, in the
// web view's WebCrypto) beside OpenSSL's PKCS5_PBKDF2_HMAC with the same PIN,
// salt and iterations (Node's crypto.pbkdf2, which calls it), in the same run.
// Aim: at most 1.5x.
// Run: NIVORA_BUILD_IDENTITY=e2e npx vite build && cmake --build build/host
//      && node bench/lock/verify-pin.mjs [runs]
import { pbkdf2 } from 'node:crypto';
import { promisify } from 'node:util';
import { pageJob } from '../page-jobs.mjs';
import { bootOutcome, makeSandbox, startDisplay, startSession } from '../../e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const PIN = '12345678';
const derive = promisify(pbkdf2);

// The page's clock around one check, so WebDriver's round trip is not counted.
const VERIFY = `const started = performance.now();
  const checked = await automation.app.session.verifyPin(args[0]);
  const ms = performance.now() - started;
  if (checked.outcome !== 'correct') throw new Error('the PIN check answered ' + checked.outcome);
  return ms;`;

const stats = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)] };
};

const display = await startDisplay();
const sandbox = makeSandbox(display.display);
const s = await startSession(sandbox);
const webkit = [];
const openssl = [];
try {
  const booted = await bootOutcome(s);
  if (booted.crashed) throw new Error('the window crashed at start');
  const set = await pageJob(s, 'return automation.app.session.setPin(args[0]);', [PIN]);
  if (set !== 'set') throw new Error(`the PIN was not set: ${set}`);
  const record = JSON.parse(await s.exec('return localStorage.getItem("nivora.pin.record")'));
  const salt = Buffer.from(record.salt, 'hex');
  const same = (await derive(PIN, salt, record.iterations, 32, 'sha256')).toString('hex');
  if (same !== record.pin_hash) throw new Error('OpenSSL derived another hash: the parameters differ');
  // Alternate the two, so a busy moment of the machine falls on both.
  for (let r = 0; r < runs; r++) {
    webkit.push(await pageJob(s, VERIFY, [PIN]));
    const started = performance.now();
    await derive(PIN, salt, record.iterations, 32, 'sha256');
    openssl.push(performance.now() - started);
  }
  const w = stats(webkit);
  const o = stats(openssl);
  console.log(`verifyPin, ${record.iterations} iterations, ${runs} runs (min / median):`);
  console.log(`  WebKit window (WebCrypto)        ${w.min.toFixed(0)} / ${w.median.toFixed(0)} ms`);
  console.log(`  OpenSSL PKCS5_PBKDF2_HMAC        ${o.min.toFixed(0)} / ${o.median.toFixed(0)} ms`);
  console.log(`  ratio of the medians ${(w.median / o.median).toFixed(2)}x, of the minima ${(w.min / o.min).toFixed(2)}x (aim: at most 1.5x)`);
} finally {
  await s.stop();
  sandbox.remove();
  await display.stop();
}
