// Runs the real host under a private Xvfb + openbox and drives it through
// WebKitWebDriver. Each test gets fresh data, config and opener folders.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync, chmodSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { inflateSync } from 'node:zlib';
import { checkLayout } from './layout-check.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
export const binary = process.env.NIVORA_E2E_BINARY ?? join(root, 'build/host/host/nivora-e2e');
export const artifacts = join(root, 'build/e2e');

// Now and then the driver answers a script with a bare "unknown error" (no
// message, no stack) and runs the same script on the next call: a poll retries.
const driverHiccup = (e) => e instanceof Error && e.message.includes('{"error":"unknown error","message":""');

/** Polls `probe` until it returns a truthy value; throws `what` after `ms`. */
export async function eventually(probe, what, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    let value;
    try {
      value = await probe();
    } catch (e) {
      if (!driverHiccup(e) || Date.now() > end) throw e;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

function freePort() {
  return new Promise((ok, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
  });
}

/** A private X display with a window manager; `stop` ends both. `openboxConfig`: an rc.xml for the window manager. */
export async function startDisplay({ openboxConfig } = {}) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const number = await new Promise((ok, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) ok(text.trim());
    });
    xvfb.once('exit', () => fail(new Error('Xvfb did not start')));
  });
  const display = `:${number}`;
  // An interrupted run must not leave the X server behind.
  const onSignal = () => {
    xvfb.kill();
    process.exit(130);
  };
  process.once('SIGINT', onSignal);
  process.once('SIGTERM', onSignal);
  const wmArgs = ['--sm-disable', ...(openboxConfig ? ['--config-file', openboxConfig] : [])];
  const wm = spawn('openbox', wmArgs, { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  return {
    display,
    async stop() {
      process.off('SIGINT', onSignal);
      process.off('SIGTERM', onSignal);
      wm.kill();
      xvfb.kill();
    },
  };
}

/** Fresh folders, and a fake system opener that records what it was given. */
export function makeSandbox(display) {
  const dir = mkdtempSync(join(tmpdir(), 'nivora-e2e-'));
  const data = join(dir, 'data');
  const xdgData = join(dir, 'xdg-data');
  const xdgConfig = join(dir, 'xdg-config');
  const opened = join(dir, 'opened.txt');
  mkdirSync(join(xdgData, 'applications'), { recursive: true });
  mkdirSync(xdgConfig, { recursive: true });
  const opener = join(dir, 'fake-open');
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(opener, 0o755);
  writeFileSync(
    join(xdgData, 'applications', 'fake-open.desktop'),
    `[Desktop Entry]\nType=Application\nName=Fake opener\nExec=${opener} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;\n`,
  );
  // Folders too: showing a saved file falls back to opening its folder.
  const handlers = [...['http', 'https', 'mailto'].map((s) => `x-scheme-handler/${s}=fake-open.desktop`), 'inode/directory=fake-open.desktop'];
  writeFileSync(join(xdgConfig, 'mimeapps.list'), `[Default Applications]\n${handlers.join('\n')}\n`);
  const env = {
    ...process.env,
    DISPLAY: display,
    NIVORA_DATA_ROOT: data,
    XDG_DATA_HOME: xdgData,
    XDG_DATA_DIRS: `${xdgData}:/usr/local/share:/usr/share`,
    XDG_CONFIG_HOME: xdgConfig,
    XDG_CACHE_HOME: join(dir, 'cache'),
    XDG_RUNTIME_DIR: dir,
    // No desktop session here: keep GIO from asking a portal.
    GTK_USE_PORTAL: '0',
    GIO_USE_VFS: 'local',
    MESA_SHADER_CACHE_DISABLE: 'true',

  };
  return {
    dir,
    data,
    env,
    opened: () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []),
    remove: () => {
      // WebKit's helper processes can still be writing their caches for a
      // moment after the host exits; a leftover temporary folder fails nothing.
      try {
        rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
      } catch {
        /* left for the system's temporary-file cleanup */
      }
    },
  };
}

/** Starts the host directly (no WebDriver); resolves its exit code. */
export function runHost(env, args, ms = 20000) {
  return new Promise((ok, fail) => {
    const child = spawn(binary, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (c) => (stderr += c));
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      fail(new Error(`host did not exit: ${stderr}`));
    }, ms);
    child.once('exit', (code) => {
      clearTimeout(timer);
      ok({ code, stderr });
    });
  });
}

export function childPids(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid)], { encoding: 'utf8' }).split('\n').filter(Boolean).map(Number);
  } catch {
    return []; // pgrep exits 1 when there are none
  }
}

function descendants(pid) {
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) tree.push(...childPids(tree[i]));
  return tree.slice(1);
}

// The kernel's name of a process (cut to 15 characters), or '' once it is gone.
function processName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '';
  }
}

/** Ends `pid` and all its descendants (the web processes), and waits for them. */
export async function killTree(pid) {
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) tree.push(...childPids(tree[i]));
  for (const p of tree) {
    try {
      process.kill(p, 'SIGKILL');
    } catch {
      // Already gone.
    }
  }
  await eventually(() => tree.every(ended), 'the processes to end', 5000);
}

/** Starts the host without WebDriver and leaves it running. */
export function startHost(env, args = []) {
  const child = spawn(binary, args, { env, stdio: 'ignore' });
  return { child, stop: () => killTree(child.pid) };
}

function output(cmd, args, display) {
  return new Promise((ok) => {
    const child = spawn(cmd, args, { env: { ...process.env, DISPLAY: display } });
    let text = '';
    child.stdout.on('data', (c) => (text += c));
    child.once('exit', () => ok(text));
    child.once('error', () => ok(''));
  });
}

/** The managed top-level windows that are mapped now: sizes and decoration. */
export async function mappedWindows(display) {
  const list = await output('xprop', ['-root', '_NET_CLIENT_LIST'], display);
  const ids = list.match(/0x[0-9a-f]+/g) ?? [];
  const out = [];
  for (const id of ids) {
    const info = await output('xwininfo', ['-id', id], display);
    if (!/Map State: IsViewable/.test(info)) continue;
    const hints = await output('xprop', ['-id', id, '_MOTIF_WM_HINTS'], display);
    const fields = (/= (.*)$/m.exec(hints)?.[1] ?? '').split(', ').map(Number);
    out.push({
      width: Number(/Width: (\d+)/.exec(info)?.[1]),
      height: Number(/Height: (\d+)/.exec(info)?.[1]),
      // Motif hints: flag 2 says the third field lists the decorations.
      decorated: !((fields[0] & 2) === 2 && fields[2] === 0),
    });
  }
  return out;
}

/**
 * The pixels of an 8-bit RGB or RGBA PNG (not interlaced), decoded down to
 * row `lastRow`: `at(x, y)` answers [r, g, b, a].
 */
export function pngPixels(png, lastRow = png.readUInt32BE(20) - 1) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const channels = png[25] === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < png.length; ) {
    const length = png.readUInt32BE(at);
    if (png.toString('ascii', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += length + 12;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const rows = [];
  let prev = Buffer.alloc(stride);
  for (let r = 0; r <= lastRow; r++) {
    const filter = raw[r * (stride + 1)];
    const line = raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1));
    const row = Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      row[i] = (line[i] + predictor) & 0xff;
    }
    rows.push(row);
    prev = row;
  }
  return {
    width,
    height,
    at: (x, y) => {
      const px = rows[y].subarray(x * channels, x * channels + channels);
      return [px[0], px[1], px[2], channels === 4 ? px[3] : 255];
    },
  };
}

/** The colour of pixel (x, y) of an 8-bit RGB or RGBA PNG, as "#rrggbb". */
export function pngPixel(png, x, y) {
  const px = pngPixels(png, y).at(x, y).slice(0, 3);
  return '#' + px.map((v) => v.toString(16).padStart(2, '0')).join('');
}


/** A WebDriver session on a fresh host. */
export async function startSession(sandbox, extraEnv = {}, args = []) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...sandbox.env, ...extraEnv },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  driver.stderr.on('data', (c) => (log += c));
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const res = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  };
  await eventually(() => fetch(`${base}/status`).then((r) => r.ok, () => false), 'WebKitWebDriver');
  const created = await call('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
      },
    },
  }).catch((error) => {
    driver.kill();
    throw new Error(`no WebDriver session: ${error.message}\n${log}`);
  });
  const id = created.sessionId;
  const s = (path) => `/session/${id}${path}`;
  const session = {
    id,
    call,
    /** The pids of the web processes behind the session's windows. */
    webProcesses: () => descendants(driver.pid).filter((p) => processName(p) === 'WebKitWebProces'),
    /** Whether the host the session started is still running. */
    hostRunning: () => descendants(driver.pid).some((p) => processName(p) === basename(binary).slice(0, 15)),
    /** Runs `body` (a function body) in the page and returns its value. */
    exec: (body, args = []) => call('POST', s('/execute/sync'), { script: body, args }),
    /** Runs `body` with a `done` callback as the last argument. */
    execAsync: (body, args = []) => call('POST', s('/execute/async'), { script: body, args }),
    handles: () => call('GET', s('/window/handles')),
    switchTo: (handle) => call('POST', s('/window'), { handle }),
    url: () => call('GET', s('/url')),
    /**
     * Clicks the element matching `css` as a person would. A toast or a
     * closing overlay may sit over it for a moment, or a view sliding in may
     * not have placed it yet: the click waits that out, and fails only when
     * the element stays covered or out of reach.
     */
    click: async (css) => {
      const end = Date.now() + 5000;
      for (;;) {
        const found = await call('POST', s('/element'), { using: 'css selector', value: css });
        const element = Object.values(found)[0];
        try {
          await call('POST', s(`/element/${element}/click`), {});
          return;
        } catch (error) {
          if (!/element click intercepted|element not interactable/.test(String(error?.message)) || Date.now() > end) throw error;
          await sleep(250);
        }
      }
    },
    screenshot: async (name) => {
      // A boot splash fades out over the first frames after a load: the picture is of what it uncovers.
      await eventually(() => call('POST', s('/execute/sync'), { script: `return ${SPLASH_GONE}`, args: [] }).catch(() => true), 'the splash gone', 20000).catch(() => {});
      // Two animation frames: the last DOM change has been painted.
      await call('POST', s('/execute/async'), {
        script: 'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(null)));',
        args: [],
      });
      const png = await call('GET', s('/screenshot'));
      mkdirSync(artifacts, { recursive: true });
      const bytes = Buffer.from(png, 'base64');
      writeFileSync(join(artifacts, name), bytes);
      // Every picture a test takes is also measured: what it shows must not be broken.
      await checkLayout(session, name);
      return bytes;
    },
    async stop() {
      await call('DELETE', s('')).catch(() => {});
      // The driver does not wait for its browser; end the host before it.
      for (const pid of childPids(driver.pid)) await killTree(pid);
      if (driver.exitCode !== null || driver.signalCode !== null) return;
      const exited = new Promise((ok) => driver.once('exit', ok));
      driver.kill();
      await exited;
    },
    log: () => log,
    /** The host process the driver started. */
    hostPid: () => childPids(driver.pid)[0],
  };
  // The page has loaded once the bridge answers from the app origin.
  await eventually(
    () => session.exec('return document.readyState === "complete" && location.protocol === "nivora-app:"').catch(() => false),
    'the main page',
  ).catch(async (error) => {
    // The caller never gets the session to stop: a host left running would
    // keep its windows on the display and the test process alive.
    await session.stop();
    throw error;
  });
  return session;
}

/** A script expression, true once no splash covers the page: neither the page's own nor a window's boot splash. */
export const SPLASH_GONE = 'document.querySelector("[data-splash-role], .boot--splash, .boot-splash") === null';

/**
 * Page code for `drive` (after `REGISTER_FAMILIES`): adds `args[0]` with the
 * quick-add word `when` to the first list, made if there is none, into `task`.
 */
export const addTaskInFirstList = (when) => `
  const lists = automation.app.readModel.store.getState().raw.lists;
  let listId = lists[0]?.id;
  if (!listId) {
    const list = await app.commands.run('list.create', { name: 'Errands' });
    if (!list.ok) throw new Error('list.create failed');
    listId = list.result.consequences.listId;
  }
  const parse = automation.parseQuickAdd(args[0] + ' ${when}', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
  if (!task.ok) throw new Error('the task did not commit');`;

/** Page code for `drive`: registers the families the cases run, as the views do, once. */
export const REGISTER_FAMILIES = `const { app, families } = automation;
  if (!app.commands.has('list.create')) app.commands.register(families.workspace);
  if (!app.commands.has('createTaskFromQuickAdd')) app.commands.register(families.task);`;

/** Calls a host command through the page's bridge: {value} or {error}. */
export function invoke(session, cmd, args) {
  return session.execAsync(
    `const done = arguments[arguments.length - 1];
     globalThis.__NIVORA_IPC__.invoke(arguments[0], arguments[1])
       .then((value) => done({ value }), (error) => done({ error: error instanceof Error ? String(error) : error }));`,
    [cmd, args ?? {}],
  );
}

/**
 * Runs `body` (an async function body) in the current window of the e2e
 * build, with `automation` bound to the window's automation hook and `args`
 * to the given arguments; resolves its value, rejects with the page's error.
 */
export async function drive(session, body, args = []) {
  const answer = await session.execAsync(
    `const done = arguments[arguments.length - 1];
     const automation = globalThis.__NIVORA_AUTOMATION__;
     (async (args) => { ${body} })(Array.prototype.slice.call(arguments, 0, -1))
       .then((value) => done({ value: value ?? null }), (error) => done({ error: error?.stack ? error.message + ' ' + error.stack : String(error) }));`,
    args,
  );
  if ('error' in answer) throw new Error(`in the page: ${answer.error}`);
  return answer.value;
}

/** Waits until the window's boot mounted the shell (and exposed its hook) or showed the fatal screen. */
export async function bootOutcome(session) {
  await eventually(
    // The hook appears when boot resolves, which can be before React painted the shell.
    () => session.exec(`return (globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector('#root main, #root .win:not(.ext-win)') !== null)
      || document.querySelector('#root .crash') !== null`).catch(() => false),
    'the booted page',
    30000,
  );
  // The main window's shell is known by its navigation; a framed window by its title strip; others show their placeholder text.
  return session.exec(`return { crashed: document.querySelector('#root .crash') !== null,
    shell: document.querySelector('#root nav.sidenav') ? 'shell'
      : (document.querySelector('#root .win:not(.ext-win) .win-chrome__text') ?? document.querySelector('#root main'))?.textContent ?? null };`);
}

/** The handles of a session's windows by the role in their start URL ("main", "task"). */
export async function handlesByRole(session) {
  const out = {};
  for (const handle of await session.handles()) {
    // A window that closes while it is being looked at is skipped.
    const role = await session.switchTo(handle).then(() => session.url()).then((url) => new URL(url).searchParams.get('win'), () => null);
    if (role !== null) out[role] = handle;
  }
  return out;
}

/** Rows of an SQL query on the SQLite file `db`, as objects. */
export function sqlRows(db, sql) {
  const text = execFileSync('sqlite3', ['-json', db, sql], { encoding: 'utf8' }).trim();
  return text === '' ? [] : JSON.parse(text);
}

/** Reloads the current window's page and waits for its new boot's outcome. */
export async function reloadBooted(session) {
  await session.exec('globalThis.__beforeReload = true; setTimeout(() => location.reload(), 0);');
  await eventually(
    () => session.exec(`return !globalThis.__beforeReload && (globalThis.__NIVORA_AUTOMATION__ !== undefined
      || document.querySelector('#root .crash') !== null)`).catch(() => false),
    'the reloaded page to boot',
    30000,
  );
  return bootOutcome(session);
}

/** Opens a page of the app origin in the current window and waits until `ready` (a script body) answers true. */
export async function openPage(session, path, ready, what = path) {
  await session.call('POST', `/session/${session.id}/url`, { url: `nivora-app://localhost/${path}` });
  await eventually(() => session.exec(`return document.readyState === "complete" && (${ready});`).catch(() => false), what);
}

/** Whether the process `pid` has ended (gone, or a zombie). */
export function ended(pid) {
  if (!existsSync(`/proc/${pid}/stat`)) return true;
  try {
    return readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z') ?? true;
  } catch {
    return true;
  }
}

/** Live processes whose environment names `dataRoot` as their data root. */
export function hostsOn(dataRoot) {
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const environ = readFileSync(`/proc/${name}/environ`, 'utf8').split('\0');
      const cmd = readFileSync(`/proc/${name}/cmdline`, 'utf8').split('\0');
      if (environ.includes(`NIVORA_DATA_ROOT=${dataRoot}`) && /nivora(-e2e)?$/.test(cmd[0]) && !ended(Number(name))) {
        found.push({ pid: Number(name), args: cmd.slice(1).filter(Boolean) });
      }
    } catch {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found;
}

/**
 * Presses `keys` (xdotool's names, e.g. "ctrl+q") on the first visible
 * window of process `pid`, focused first, as a person at the keyboard would.
 */
export function pressOnWindow(display, pid, keys) {
  const env = { ...process.env, DISPLAY: display };
  const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { env, encoding: 'utf8' }).split('\n').filter(Boolean);
  if (ids.length === 0) throw new Error(`no visible window of ${pid}`);
  execFileSync('xdotool', ['windowactivate', '--sync', ids[0]], { env });
  execFileSync('xdotool', ['key', '--clearmodifiers', keys], { env });
}

/** Types keys as a person: each entry a key, or a list pressed together. */
export async function press(s, ...strokes) {
  const actions = [];
  for (const stroke of strokes) {
    const keys = Array.isArray(stroke) ? stroke : [stroke];
    for (const value of keys) actions.push({ type: 'keyDown', value });
    for (const value of [...keys].reverse()) actions.push({ type: 'keyUp', value });
  }
  await s.call('POST', `/session/${s.id}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.call('DELETE', `/session/${s.id}/actions`);
}

/** Stores preferences in the page, reloads it and waits until `ready` (a script body) answers true. */
export async function reloadWithPrefs(s, prefs, ready, what = 'the page after reload', ms = 15000) {
  await s.exec(`for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));
    globalThis.__beforeReload = true;
    location.reload();`, [prefs]);
  // The old page may still answer for a moment: wait for the new one.
  await eventually(() => s.exec(`return !globalThis.__beforeReload && (${ready});`).catch(() => false), what, ms);
}

/** Runs an X11 tool on `display` and answers its output. */
export const x11On = (display) => (tool, args) => execFileSync(tool, args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' });

/** The visible X window of process `pid` whose WM_WINDOW_ROLE is the host's label `label`, or null. */
export function xWindowOf(display, pid, label) {
  const x11 = x11On(display);
  let ids = [];
  try {
    ids = x11('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).split('\n').filter(Boolean);
  } catch {
    return null;
  }
  return ids.find((id) => x11('xprop', ['-id', id, 'WM_WINDOW_ROLE']).includes(`"${label}"`)) ?? null;
}

/** An X window's frame on the root window, in physical pixels. */
export function frameOf(display, id) {
  const info = x11On(display)('xwininfo', ['-id', id]);
  const at = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)[1]);
  return { x: at('Absolute upper-left X'), y: at('Absolute upper-left Y'), width: at('Width'), height: at('Height') };
}

/** The handles by role once the window "task" exists beside main (the hidden capture window may be there too). */
export function withTaskWindow(session) {
  return eventually(async () => {
    const roles = await handlesByRole(session);
    return roles.task && roles.main ? roles : null;
  }, 'the second window');
}

/** A page function reading a banner's text with each row of key caps as one "Ctrl+Shift+Space". */
export const BANNER_TEXT = `(b) => {
  const copy = b.cloneNode(true);
  copy.querySelectorAll('.kbd-combo').forEach((c) => c.replaceWith([...c.querySelectorAll('kbd')].map((k) => k.textContent).join('+')));
  return copy.textContent;
}`;

/**
 * Prints the host's own standard-error lines and WebKit's word on its web
 * process (both reach the driver's log): a session lost mid-file ("invalid
 * session id") then says whether the page crashed and was reloaded, or the
 * program ended.
 */
export function reportHostLines(session) {
  const lines = session.log().split('\n').filter((l) => /^nivora: |web ?process|crash/i.test(l));
  // A host that died in a library prints nothing of its own: say that it is gone.
  if (!session.hostRunning()) lines.push('the host process is no longer running');
  if (lines.length > 0) console.log(lines.join('\n'));
}
