// What a hostile or broken page sends the host: every message is answered,
// and the host keeps running. Needs the nivora-e2e binary.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { eventually, invoke, makeSandbox, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

describe('the IPC edge', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  // Posts `message` to the host's port as it is, bypassing the bridge.
  const post = (message) =>
    s.execAsync(
      `const done = arguments[1];
       window.webkit.messageHandlers.nivora.postMessage(arguments[0])
         .then((v) => done({ value: v }), (e) => done({ error: String(e?.message ?? e) }));`,
      [message],
    );

  it('answers malformed messages and keeps serving calls', async () => {
    const cases = [
      // A number as the token used to end the whole program.
      ['a number as the token', { token: 5, cmd: 'app_quit' }, 'IPC refused: malformed call'],
      ['an object as the token', { token: {}, cmd: 'app_quit' }, 'IPC refused: malformed call'],
      ['no object at all', 'app_quit', 'IPC refused: malformed call'],
      ['a list', [1, 2], 'IPC refused: malformed call'],
      ['a guessed token', { token: 'guessed', cmd: 'app_quit' }, 'IPC refused: not the main frame'],
    ];
    for (const [label, message, refusal] of cases) {
      assert.deepEqual(await post(message), { error: refusal }, label);
    }
    const deep = await s.execAsync(`const done = arguments[0];
      let v = 0;
      for (let i = 0; i < 2000; i++) v = [v];
      window.webkit.messageHandlers.nivora.postMessage({ token: 't', cmd: 'app_quit', args: { v } })
        .then(() => done('answered'), (e) => done(String(e?.message ?? e)));`);
    assert.equal(deep, 'IPC refused: call nested too deeply');
    assert.deepEqual(await invoke(s, 'no_such_command', {}), { error: 'Command no_such_command not found' });
  });

  it('reads a lone surrogate half as U+FFFD instead of refusing the call', async () => {
    // Before, the whole call was refused as coming from another frame.
    assert.deepEqual(await invoke(s, 'first_frame_set', { frame: { bg: '#0B0C0E', lang: 'a\ud83d' } }), {
      error: { code: 'invalid_model', message: 'lang must be en or ar' },
    });
  });

  // Last: WebDriver ends its session when a page crashes, so this case
  // watches the processes and the host's own report instead.
  it('loads the page again when its web process dies', async () => {
    const before = s.webProcesses();
    assert.ok(before.length > 0, 'a web process');
    for (const pid of before) process.kill(pid, 'SIGKILL');
    await eventually(() => s.log().includes('nivora: the page of window main crashed; reloading'), 'the reload');
    await eventually(() => s.webProcesses().some((pid) => !before.includes(pid)), 'a new web process');
    assert.ok(s.hostRunning(), 'the host still runs');
  });
});
