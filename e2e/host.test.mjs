// The host as a person and the web UI meet it: windows, guards, IPC,
// policy and what windows share. Needs the nivora-e2e binary.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, get } from 'node:http';
import { join } from 'node:path';
import { bootOutcome, eventually, handlesByRole, invoke, withTaskWindow, makeSandbox, mappedWindows, pngPixel, runHost, startDisplay, startHost, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

describe('the main window', () => {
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

  it('opens the app page, visible and rendering', async () => {
    assert.equal(await s.url(), 'nivora-app://localhost/index.html?win=main');
    assert.equal(await s.exec('return document.visibilityState'), 'visible');
    // CSSOM styles are not inline style sources, so the policy lets them through.
    await s.exec(`const h = document.createElement('h1');
      h.textContent = 'Nivora end-to-end';
      h.style.cssText = 'font: 48px sans-serif; color: #1d3fbf; margin: 80px';
      document.body.append(h);`);
    await s.screenshot('main-window.png');
    const [width, height] = await s.exec('return [innerWidth, innerHeight]');
    assert.deepEqual([width, height], [1360, 800]);
  });

  it('has the frozen, hidden desktop descriptor before page scripts run', async () => {
    const seen = await s.exec(`const d = Object.getOwnPropertyDescriptor(globalThis, '__NIVORA_DESKTOP__');
      let redefined = true;
      try { Object.defineProperty(globalThis, '__NIVORA_DESKTOP__', { value: {} }); } catch { redefined = false; }
      return { value: { ...d.value }, frozen: Object.isFrozen(d.value), writable: d.writable,
        enumerable: d.enumerable, configurable: d.configurable, redefined,
        listed: Object.keys(globalThis).includes('__NIVORA_DESKTOP__') };`);
    assert.deepEqual(seen, {
      value: { os: 'linux', label: 'main' }, frozen: true, writable: false, enumerable: false,
      configurable: false, redefined: false, listed: false,
    });
    // A reload runs the init script again before the page's own scripts.
    await s.exec('globalThis.__beforeReload = true; setTimeout(() => location.reload(), 0);');
    await eventually(
      () => s.exec('return !globalThis.__beforeReload && document.readyState === "complete" && globalThis.__NIVORA_DESKTOP__?.os === "linux"').catch(() => false),
      'the reloaded page',
    );
  });

  it('hands web and mail links to the system opener and stays on the app', async () => {
    await s.exec(`location.href = 'https://example.com/followed'`);
    await eventually(() => sandbox.opened().includes('https://example.com/followed'), 'the opener');
    // Scripts may not open windows at all; a person's click on a link that
    // targets a new window sends web links to the opener and nothing else.
    assert.equal(await s.exec(`return window.open('https://example.com/scripted') === null`), true);
    for (const [id, href] of [['ext', 'https://example.com/new-window'], ['app', 'nivora-app://localhost/index.html?win=main']]) {
      await s.exec(`const a = document.createElement('a');
        a.id = arguments[0]; a.href = arguments[1]; a.target = '_blank'; a.textContent = arguments[0];
        a.style.cssText = 'display:block;font-size:40px';
        document.body.prepend(a);`, [id, href]);
      await s.click(`#${id}`);
    }
    await eventually(() => sandbox.opened().includes('https://example.com/new-window'), 'the opener');
    await s.exec(`location.href = 'mailto:someone@example.com'`);
    await eventually(() => sandbox.opened().includes('mailto:someone@example.com'), 'the mail opener');
    await s.exec(`location.href = 'file:///etc/passwd'`);
    assert.equal(await s.url(), 'nivora-app://localhost/index.html?win=main');
    // The hidden quick-capture window is the program's own; no other window opened.
    const roles = await handlesByRole(s);
    await s.switchTo(roles.main);
    assert.deepEqual(Object.keys(roles).filter((role) => role !== 'capture'), ['main']);
    assert.deepEqual(sandbox.opened(), [
      'https://example.com/followed',
      'https://example.com/new-window',
      'mailto:someone@example.com',
    ]);
  });

  it('answers commands by the rights of the calling window', async () => {
    const cases = [
      ['a command main may not call', 'snap_to_edge', { mode: 'left' }, { error: 'Command snap_to_edge not allowed by ACL' }],
      ['an unknown command', 'no_such_command', {}, { error: 'Command no_such_command not found' }],
      ['an undecodable argument', 'main_close_ack', { action: 'close' },
        { error: 'invalid args `action` for command `main_close_ack`: unknown variant' }],
      ['a sign-in cancel with no flow waiting', 'oauth_cancel', {}, { value: null }],
      ['a sign-in request with fractional minutes', 'oauth_flow',
        { req: ['a', 't', 'c', 'v', 's', 'i', 'en', 'light', 2.5, 10] },
        { error: 'invalid args `req` for command `oauth_flow`: invalid value for `timeoutMin`: expected an integer from 0 to 4294967295' }],
      ['a sign-in whose token URL leaves the origin', 'oauth_flow',
        { req: ['https://a.example/authorize', 'https://b.example/token', 'c', 'v', 's', 'https://a.example', 'en', 'light', 5, 10] },
        { error: { code: 'failed', error: 'invalid_request', requestId: null } }],
      ['a bad first frame', 'first_frame_set', { frame: { bg: '#fff', lang: 'fr' } },
        { error: { code: 'invalid_model', message: 'bg must be #rrggbb' } }],
      ['a good first frame', 'first_frame_set', { frame: ['#0B0C0E', 'ar'] }, { value: null }],
      ['a plugin not registered yet', 'plugin:tray|get_by_id', { id: 'main' }, { error: 'plugin tray is not available yet' }],
    ];
    for (const [label, cmd, args, expected] of cases) {
      assert.deepEqual(await invoke(s, cmd, args), expected, label);
    }
    // The accepted frame is stored compactly, bg first; the refused one left no trace.
    assert.equal(readFileSync(join(sandbox.data, 'first-frame.json'), 'utf8'), '{"bg":"#0B0C0E","lang":"ar"}');
  });

  it('signs in through the system browser and the loopback listener', async () => {
    // The sign-in server: a token endpoint and the hand-back page.
    const forms = [];
    const server = createServer((req, res) => {
      let body = '';
      req.on('data', (chunk) => { body += chunk; });
      req.on('end', () => {
        if (req.url === '/token') {
          forms.push(body);
          res.writeHead(200, { 'content-type': 'application/json' });
          res.end(JSON.stringify({ access_token: 'at-1', refresh_token: 'rt-1', expires_in: 900 }));
        } else if (req.url.startsWith('/desktop/signed-in')) {
          res.end('signed in');
        } else {
          res.writeHead(404).end();
        }
      });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    const start = (state) => s.exec(`const state = arguments[0];
      globalThis.__links = globalThis.__links ?? [];
      globalThis.__NIVORA_IPC__.listen('oauth:link', (p) => globalThis.__links.push(p));
      globalThis.__NIVORA_IPC__.invoke('oauth_flow', { req: arguments[1] }).then(
        (value) => { globalThis['flow_' + state] = { value }; },
        (error) => { globalThis['flow_' + state] = { error }; });`,
    [state, { authorizeUrl: `${base}/authorize?ui_locales=en&theme=light&state=${state}`, tokenUrl: `${base}/token`,
      clientId: 'nivora-desktop', codeVerifier: 'verifier', state, issuer: base, lang: 'en', theme: 'light',
      timeoutMin: 5, lateGraceMin: 10 }]);
    // The browser: the link the opener got, then a plain GET of the callback.
    const linkFor = async (state) => {
      const link = await eventually(() => sandbox.opened().find((u) => u.includes(`state=${state}&`)), 'the link handed to the browser', 20000);
      return new URL(new URL(link).searchParams.get('redirect_uri'));
    };
    const callback = (uri, query) => new Promise((resolve, reject) => {
      get(`${uri}?${query}`, (res) => { res.resume(); resolve([res.statusCode, res.headers.location]); }).on('error', reject);
    });
    const outcome = (state) => eventually(() => s.exec(`return globalThis['flow_' + arguments[0]] ?? null`, [state]), 'the flow to end', 20000);
    try {
      await start('st1');
      const uri = await linkFor('st1');
      assert.deepEqual(await callback(uri, 'code=abc&state=wrong'), [204, undefined]);
      assert.deepEqual(await callback(uri, 'code=abc&state=st1'), [302, `${base}/desktop/signed-in?lang=en&theme=light`]);
      assert.deepEqual(await outcome('st1'), { value: { accessToken: 'at-1', refreshToken: 'rt-1', idToken: null, expiresIn: 900, tokenType: 'Bearer', scope: null } });
      assert.deepEqual(forms, [`grant_type=authorization_code&code=abc&redirect_uri=${encodeURIComponent(uri.href)}&client_id=nivora-desktop&code_verifier=verifier`]);
      assert.deepEqual((await s.exec('return globalThis.__links')).map((l) => l.state), ['st1']);

      // Cancelled while the browser is away: the late callback still gets its page.
      await start('st2');
      const late = await linkFor('st2');
      assert.deepEqual(await invoke(s, 'oauth_cancel', {}), { value: null });
      assert.deepEqual(await outcome('st2'), { error: { code: 'canceled' } });
      assert.deepEqual(await callback(late, 'code=abc&state=st2'), [302, `${base}/desktop/sign-in-canceled?lang=en&theme=light`]);
      assert.equal(forms.length, 1);
    } finally {
      server.close();
    }
  });

  it('refuses calls from any frame but the top one', async () => {
    await s.exec(`const f = document.createElement('iframe');
      f.id = 'sub'; f.src = 'index.html?win=frame'; document.body.append(f);`);
    await eventually(() => s.exec(`return document.getElementById('sub').contentDocument?.readyState === 'complete'`), 'the frame');
    await s.call('POST', `/session/${s.id}/frame`, { id: 0 });
    try {
      const seen = await s.execAsync(`const done = arguments[0];
        const port = window.webkit?.messageHandlers?.nivora;
        const entry = typeof globalThis.__NIVORA_IPC__;
        port.postMessage({ cmd: 'window_show_ready', args: {}, token: 'guessed' })
          .then((v) => done({ entry, value: v }), (e) => done({ entry, error: String(e.message ?? e) }));`);
      assert.deepEqual(seen, { entry: 'undefined', error: 'IPC refused: not the main frame' });
    } finally {
      await s.call('POST', `/session/${s.id}/frame/parent`, {});
    }
  });

  it('serves pages with the policy and refuses an unhashed inline script', async () => {
    const headers = await s.execAsync(`const done = arguments[0];
      Promise.all(['/index.html', document.querySelector('script[src]').src].map((u) => fetch(u)))
        .then((rs) => done(rs.map((r) => [r.headers.get('content-security-policy'), r.headers.get('access-control-allow-origin')])));`);
    assert.match(headers[0][0], /^default-src 'self'; script-src 'self'/);
    assert.doesNotMatch(headers[0][0], /unsafe-inline/);
    assert.equal(headers[0][1], 'nivora-app://localhost');
    assert.deepEqual(headers[1], [null, 'nivora-app://localhost']);
    // Module scripts load across the scheme under the policy and CORS.
    const imported = await s.execAsync(`const done = arguments[0];
      import(document.querySelector('script[src]').src + '?again').then(() => done('loaded'), (e) => done(String(e)));`);
    assert.equal(imported, 'loaded');
    const result = await s.execAsync(`const done = arguments[0];
      document.addEventListener('securitypolicyviolation', (e) => done({ ran: globalThis.__inlineRan === true, blocked: e.violatedDirective }), { once: true });
      const el = document.createElement('script');
      el.textContent = 'globalThis.__inlineRan = true;';
      document.head.append(el);`);
    assert.deepEqual(result, { ran: false, blocked: 'script-src-elem' });
  });
});

describe('two windows', () => {
  let sandbox;
  let s;
  let main;
  let task;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, { NIVORA_E2E_SECOND_WINDOW: 'task-e2e' });
    ({ main, task } = await withTaskWindow(s));
    await s.switchTo(task);
    await eventually(() => s.exec('return document.readyState === "complete"'), 'the task page');
    await s.switchTo(main);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('gives every page a secure context with crypto.subtle and Web Locks', async () => {
    const seen = await s.execAsync(`const done = arguments[0];
      crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc'))
        .then((d) => navigator.locks.request('e2e-lock', async () => new Uint8Array(d)[0]))
        .then((first) => done({ secure: isSecureContext, first }));`);
    assert.deepEqual(seen, { secure: true, first: 0xba });
  });

  it('shares localStorage, BroadcastChannel and locks between the windows', async () => {
    await s.switchTo(task);
    await s.exec(`globalThis.__heard = [];
      new BroadcastChannel('nivora-e2e').onmessage = (e) => globalThis.__heard.push(e.data);`);
    await s.switchTo(main);
    // A channel opened in another web process joins asynchronously: post until heard.
    await s.exec(`localStorage.setItem('nivora.e2e', 'from main');
      const channel = new BroadcastChannel('nivora-e2e');
      globalThis.__posting = setInterval(() => channel.postMessage('hello from main'), 200);
      navigator.locks.request('nivora-e2e-held', () => new Promise(() => {}));`);
    await s.switchTo(task);
    // Another web process learns of the write asynchronously.
    await eventually(() => s.exec(`return localStorage.getItem('nivora.e2e') === 'from main'`), 'the shared storage');
    await eventually(() => s.exec('return globalThis.__heard.includes("hello from main")'), 'the broadcast');
    await s.switchTo(main);
    await s.exec('clearInterval(globalThis.__posting)');
    await s.switchTo(task);
    const held = await s.execAsync(`const done = arguments[0];
      navigator.locks.query().then((q) => done(q.held.map((l) => l.name)));`);
    assert.ok(held.includes('nivora-e2e-held'));
  });

  it('refuses a secondary window what only main may call', async () => {
    await s.switchTo(task);
    assert.deepEqual(await invoke(s, 'capture_show'), { error: 'Command capture_show not allowed by ACL' });
    assert.deepEqual(await invoke(s, 'plugin:nivora-db|remove_replica'),
      { error: 'Command plugin:nivora-db|remove_replica not allowed by ACL' });
  });
});

describe('closing a window', () => {
  it('leaves the other windows working', async () => {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox, { NIVORA_E2E_SECOND_WINDOW: 'task-e2e' });
    try {
      const { main, task } = await withTaskWindow(s);
      // Both pages booted: main answers close requests only once its app runs.
      for (const handle of [main, task]) {
        await s.switchTo(handle);
        await bootOutcome(s);
      }
      await s.switchTo(task);
      await s.call('DELETE', `/session/${s.id}/window`);
      await eventually(async () => !(await s.handles()).includes(task), 'the closed window to go');
      await s.switchTo(main);
      assert.deepEqual(await invoke(s, 'window_show_ready'), { value: null });
    } finally {
      await s.stop();
      sandbox.remove();
    }
  });
});

describe('the first frame', () => {
  it('starts windows on the stored colour and language', async () => {
    const sandbox = makeSandbox(display.display);
    mkdirSync(sandbox.data, { recursive: true });
    writeFileSync(join(sandbox.data, 'first-frame.json'), '{"bg":"#0B0C0E","lang":"ar"}');
    const s = await startSession(sandbox);
    try {
      // With the page's own background cleared (and the shell it mounts and its splash hidden), the web view's colour shows.
      await s.exec(`document.documentElement.style.background = 'transparent';
        document.body.style.background = 'transparent';
        document.getElementById('root').style.visibility = 'hidden';
        for (const splash of document.querySelectorAll('[data-splash-role]')) splash.style.visibility = 'hidden';`);
      const png = await s.screenshot('first-frame.png');
      assert.equal(pngPixel(png, 10, 10), '#0b0c0e');
      assert.equal(await s.exec('return navigator.language'), 'ar');
    } finally {
      await s.stop();
      sandbox.remove();
    }
  });
});

describe('start-up', () => {
  it('exits 0 at once with --quit', async () => {
    const sandbox = makeSandbox(display.display);
    try {
      // Windows of the hosts before may still be closing.
      await eventually(async () => (await mappedWindows(display.display)).length === 0, 'a clear screen');
      const { code } = await runHost(sandbox.env, ['--quit']);
      assert.equal(code, 0);
      assert.deepEqual(await mappedWindows(display.display), []);
    } finally {
      sandbox.remove();
    }
  });

  it('keeps the main window hidden after --hidden, past the fallback', async () => {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox, {}, ['--hidden']);
    try {
      // Past the 1500 ms fallback: neither the page load nor the fallback may show it.
      await new Promise((ok) => setTimeout(ok, 2500));
      assert.equal(await s.exec('return document.visibilityState'), 'hidden');
      assert.deepEqual(await mappedWindows(display.display), []);
    } finally {
      await s.stop();
      sandbox.remove();
    }
  });

  it('shows the main window by the fallback when its page never loads', async () => {
    const sandbox = makeSandbox(display.display);
    const host = startHost({ ...sandbox.env, NIVORA_E2E_STALL_PAGES: '1' });
    try {
      const shown = await eventually(async () => {
        const windows = await mappedWindows(display.display);
        return windows.find((w) => w.width === 1360 && w.height === 800);
      }, 'the main window');
      // The page draws its own title bar: the system adds none.
      assert.equal(shown.decorated, false);
    } finally {
      await host.stop();
      sandbox.remove();
    }
  });
});
