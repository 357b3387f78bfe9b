// The status item as a panel sees it: on a private session bus a stand-in
// StatusNotifierWatcher takes the item the host registers, reads its menu
// over dbusmenu (the main window's model, in its language) and clicks it.
// A start with "--hidden" holds a due reminder until main is shown again.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { REGISTER_FAMILIES, addTaskInFirstList, bootOutcome, drive, ended, eventually, handlesByRole, invoke, makeSandbox, runHost, sqlRows, startDisplay, startSession, x11On, xWindowOf } from './harness.mjs';
import { startSessionBus, startWatcher } from './status-watcher.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

/** A host on its own session bus with a watcher on it; `stop` ends all three. */
async function startOnBus(sandbox, args = [], env = {}) {
  const bus = await startSessionBus(sandbox.dir);
  const watcher = await startWatcher(bus.address);
  const s = await startSession(sandbox, { ...env, DBUS_SESSION_BUS_ADDRESS: bus.address }, args);
  return {
    s,
    watcher,
    async stop() {
      await s.stop();
      watcher.stop();
      await bus.stop();
    },
  };
}

// The menu's entries as the panel draws them: one line each.
const entryText = (e) =>
  e.type === 'separator' ? '---' : `${e.toggleType === 'checkmark' ? (e.toggleState === 1 ? '[x] ' : '[ ] ') : ''}${e.label}${e.enabled ? '' : ' (disabled)'}`;

// The model's entries for the device's own data (no sync entry), from the page's own language.
const EXPECTED = `const t = automation.app.settings.i18n.get();
  return [t.tt('os.addTask'), t.tt('os.show'), t.tt('nav.compact'), t.tt('nav.timerWindow'), t.tt('win.sticky.showNext'), '---',
    t.tt('os.pauseNotif', { n: 1 }), '---', t.tt('about.title'), t.tt('os.quit')];`;

/** The menu once it reads `expected`, as the watcher last saw it. */
async function menuReading(item, expected, what) {
  let last = [];
  return eventually(async () => {
    last = (await item.layout()).filter((e) => e.visible);
    return JSON.stringify(last.map(entryText)) === JSON.stringify(expected) ? last : null;
  }, `${what}; last seen ${JSON.stringify(last.map(entryText))}`, 30000);
}

const visible = async (s) => (await invoke(s, 'plugin:window|is_visible', { label: 'main' })).value === true;
const minimized = async (s) => (await invoke(s, 'plugin:window|is_minimized', { label: 'main' })).value === true;

/** Closes main from its title bar and waits until it is hidden (a watcher shows the item) or iconified. */
async function closeMain(s, pid, expect) {
  await eventually(() => s.exec('return document.querySelector("[data-splash-role]") === null'), 'the splash handed over');
  await s.click('.win-controls button[aria-label="Close"]');
  if (expect === 'hidden') {
    await eventually(async () => !(await visible(s)) && xWindowOf(display.display, pid, 'main') === null, 'main hidden');
  } else {
    await eventually(() => minimized(s), 'main iconified');
  }
}

async function mainShown(s, pid, what) {
  await eventually(async () => (await visible(s)) && !(await minimized(s)) && xWindowOf(display.display, pid, 'main') !== null, what);
}

/**
 * Draws the entries the watcher read over the page, as a panel's menu would
 * show them, for a screenshot; the page's own colours and direction.
 */
async function drawMenu(s, entries, dir) {
  await drive(s, `document.getElementById('e2e-panel-menu')?.remove();
    const [entries, dir] = args;
    const menu = document.createElement('div');
    menu.id = 'e2e-panel-menu';
    menu.dir = dir;
    menu.style.cssText = 'position:fixed;top:12px;inset-inline-end:12px;z-index:99999;min-width:260px;padding:4px 0;' +
      'background:var(--surface-overlay);color:var(--text-primary);border:1px solid var(--border-default);border-radius:6px;' +
      'box-shadow:0 8px 24px rgba(0,0,0,.25);font:13px var(--font-ui)';
    for (const e of entries) {
      const row = document.createElement('div');
      if (e.type === 'separator') {
        row.style.cssText = 'height:1px;margin:4px 0;background:var(--border-subtle)';
      } else {
        row.style.cssText = 'display:flex;gap:8px;padding:5px 14px;' + (e.enabled ? '' : 'color:var(--text-disabled)');
        const mark = document.createElement('span');
        mark.style.cssText = 'width:14px';
        mark.textContent = e.toggleType === 'checkmark' && e.toggleState === 1 ? '✓' : '';
        const label = document.createElement('span');
        label.style.cssText = 'flex:1';
        label.textContent = e.label;
        const hint = document.createElement('span');
        hint.style.cssText = 'color:var(--text-secondary)';
        hint.textContent = e.shortcut.map((keys) => keys.join('+')).join(' ');
        row.append(mark, label, hint);
      }
      menu.append(row);
    }
    document.body.append(menu);
    return true;`, [entries, dir]);
}

const removeMenu = (s) => s.exec(`document.getElementById('e2e-panel-menu')?.remove(); return true;`);

describe('the status item on a session bus', () => {
  let sandbox;
  let host;
  let s;
  let item;
  let pid;

  before(async () => {
    sandbox = makeSandbox(display.display);
    host = await startOnBus(sandbox);
    s = host.s;
    pid = s.hostPid();
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    item = await host.watcher.item();
  });
  after(async () => {
    await host.stop();
    sandbox.remove();
  });

  it('registers its item and shows the main window\'s model as its menu', async () => {
    assert.equal(await item.prop('Id'), 'main-tray');
    assert.equal(await item.prop('Title'), 'Nivora');
    // No desktop here says the bar is dark: the near-black glyph, at the scale's 16 px.
    const icon = await item.icon();
    assert.deepEqual({ ...icon, drawn: icon.drawn > 20 }, { name: 'nivora-tray-dark-16', from: 'theme path', width: 16, height: 16, drawn: true, tone: 'dark' });
    const entries = await menuReading(item, await drive(s, EXPECTED), 'the English menu');
    const add = entries.find((e) => e.label === 'Add task…');
    assert.deepEqual(add.shortcut, [['Control', 'Shift', 'space']]);
    await drawMenu(s, entries, 'ltr');
    await s.screenshot('status-item-menu-light.png');
    await removeMenu(s);
  });

  it('pauses notifications from the menu: the preference is set and the entry turns into a checked one', async () => {
    const entries = await menuReading(item, await drive(s, EXPECTED), 'the English menu');
    const pause = entries.find((e) => e.label.startsWith('Pause notifications'));
    await item.click(pause.id);
    const stored = await eventually(() => s.exec(`return JSON.parse(localStorage.getItem('nivora.pref.notifPausedUntil') ?? 'null')`), 'the pause stored');
    assert.ok(Date.parse(stored) > Date.now());
    const paused = await eventually(async () => {
      const found = (await item.layout()).find((e) => e.toggleType === 'checkmark');
      return found?.toggleState === 1 ? found : null;
    }, 'the checked pause entry');
    assert.match(paused.label, /^Notifications paused until /);
    await drive(s, 'await automation.app.settings.set("mode", "dark"); return true;');
    await eventually(() => s.exec('return document.documentElement.dataset.mode === "dark" || document.documentElement.classList.contains("dark")'), 'the dark page');
    await drawMenu(s, (await item.layout()).filter((e) => e.visible), 'ltr');
    await s.screenshot('status-item-menu-dark.png');
    await removeMenu(s);
    await item.click(paused.id);
    await menuReading(item, await drive(s, EXPECTED), 'the plain pause entry again');
    assert.equal(await s.exec(`return JSON.parse(localStorage.getItem('nivora.pref.notifPausedUntil') ?? 'null')`), null);
  });

  it('opens the timer window from its entry', async () => {
    const entries = await menuReading(item, await drive(s, EXPECTED), 'the English menu');
    await item.click(entries.find((e) => e.label === 'Timer window').id);
    const roles = await eventually(async () => {
      const found = await handlesByRole(s);
      return found.timer ? found : null;
    }, 'the timer window', 30000);
    await s.switchTo(roles.main);
  });

  it('opens the next-task window from its entry, named for what it shows', async () => {
    const entries = await menuReading(item, await drive(s, EXPECTED), 'the English menu');
    await item.click(entries.find((e) => e.label === 'Show next task').id);
    const id = await eventually(() => xWindowOf(display.display, pid, 'sticky-next'), 'the next-task window', 30000);
    const name = () => x11On(display.display)('xprop', ['-id', id, '_NET_WM_NAME']);
    await eventually(() => /= "Next task · Nivora"$/m.test(name()), 'the window named Next task', 30000);
    const roles = await eventually(async () => {
      const found = await handlesByRole(s);
      return found.stickyNext ? found : null;
    }, 'the next-task page', 30000);
    await s.switchTo(roles.stickyNext);
    await eventually(async () => {
      if (xWindowOf(display.display, pid, 'sticky-next') === null) return true;
      await s.click('.win-chrome [data-act="window-close"]').catch(() => {});
      return false;
    }, 'the next-task window closed', 30000);
    await s.switchTo(roles.main);
  });

  it('hides main on close while the item shows, and "Show Nivora" or a middle click brings it back', async () => {
    const entries = await menuReading(item, await drive(s, EXPECTED), 'the English menu');
    const show = entries.find((e) => e.label === 'Show Nivora');
    await closeMain(s, pid, 'hidden');
    await item.click(show.id);
    await mainShown(s, pid, 'main shown by "Show Nivora"');
    await closeMain(s, pid, 'hidden');
    await s.exec(`globalThis.__clicks = []; globalThis.__NIVORA_IPC__.listen('tray:click', (p) => globalThis.__clicks.push(p)); return true;`);
    await item.secondaryActivate();
    await mainShown(s, pid, 'main shown by the middle click');
    // The host tells main it was clicked, once it shows.
    assert.deepEqual(await eventually(() => s.exec('return globalThis.__clicks.length > 0 ? globalThis.__clicks : null'), 'tray:click in main'), [null]);
  });

  it('follows a switch to Arabic: its menu reads and lays out right to left, and the old menu goes quietly', async () => {
    assert.equal(await item.textDirection(), 'ltr');
    await drive(s, 'await automation.app.settings.set("mode", "light"); await automation.app.settings.set("language", "ar"); return true;');
    await eventually(() => s.exec('return document.documentElement.dir === "rtl"'), 'the Arabic page');
    const expected = await drive(s, EXPECTED);
    assert.equal(expected[1], 'إظهار نيفورا');
    const entries = await menuReading(item, expected, 'the Arabic menu');
    assert.equal(await item.textDirection(), 'rtl');
    // Each model replaces the menu; tearing down the old one must not touch freed objects.
    // A web process that starts meanwhile may say it finds no accessibility bus: not the menu's.
    const warnings = s.log().split('\n').filter((line) => /CRITICAL|WARNING \*\*/.test(line) && !line.includes("Can't connect to a11y bus"));
    assert.deepEqual(warnings, []);
    await drawMenu(s, entries, 'rtl');
    await s.screenshot('status-item-menu-ar.png');
    await removeMenu(s);
  });
});

// The XEmbed cases run before the one without a panel: after a program ran
// with no tray on this display, the next one's fallback icon now and then
// does not dock within the wait (seen under load; under investigation).

/** An older panel's XEmbed tray on the display (`testing/xembed-tray.c`); `docked` lists the icons it holds. */
async function startXembedTray(dir) {
  const binary = join(dir, 'xembed-tray');
  execFileSync('cc', ['-o', binary, resolve(dirname(fileURLToPath(import.meta.url)), '../testing/xembed-tray.c'), '-lX11']);
  const tray = spawn(binary, [], { env: { ...process.env, DISPLAY: display.display }, stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  await new Promise((ok, fail) => {
    tray.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.startsWith('tray\n')) ok();
    });
    tray.once('exit', () => fail(new Error('the XEmbed tray did not start')));
  });
  return {
    docked: () => [...out.matchAll(/^docked (\d+)$/gm)].map((m) => m[1]),
    async stop() {
      if (tray.exitCode !== null || tray.signalCode !== null) return;
      const exited = new Promise((ok) => tray.once('exit', ok));
      tray.kill();
      await exited;
    },
  };
}

/** The host on a session bus without a watcher beside an XEmbed tray, once its fallback icon docked there. */
async function withDockedIcon(body) {
  const sandbox = makeSandbox(display.display);
  const bus = await startSessionBus(sandbox.dir);
  const tray = await startXembedTray(sandbox.dir);
  const s = await startSession(sandbox, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  try {
    const pid = s.hostPid();
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    const icon = await eventually(() => tray.docked().at(-1), 'the fallback icon docked', 30000)
      .catch((e) => { throw new Error(`${e.message}; log ${String(s.log()).slice(-3000)}`); });
    await body({ s, pid, tray, icon });
  } finally {
    await s.stop();
    await tray.stop();
    await bus.stop();
    sandbox.remove();
  }
}

describe('a session bus without a watcher, beside an XEmbed tray', () => {
  it('docks the fallback icon there, so closing main hides it and the icon\'s menu brings it back', async () => {
    await withDockedIcon(async ({ s, pid, icon }) => {
      await closeMain(s, pid, 'hidden');
      // A click on the icon opens the menu; its second entry is "Show Nivora".
      const x11 = x11On(display.display);
      x11('xdotool', ['mousemove', '--window', icon, '8', '8', 'click', '1']);
      await eventually(() => x11('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).split('\n').filter(Boolean).length >= 2, 'the menu popped up');
      x11('xdotool', ['key', 'Down', 'Down', 'Return']);
      await mainShown(s, pid, 'main shown from the docked icon\'s menu');
    });
  });

  // The icon's window went with the tray, and the X error that followed ended the host.
  it('stays running when that tray goes away', async () => {
    await withDockedIcon(async ({ s, pid, tray }) => {
      await tray.stop();
      await eventually(() => ended(pid) || /window that is gone was ignored/.test(String(s.log())), 'the X error of the lost icon', 30000);
      assert.equal(ended(pid), false, String(s.log()).slice(-2000));
      assert.equal(await drive(s, 'return automation.label;'), 'main');
    });
  });
});

describe('a session bus without a panel', () => {
  it('keeps the item unshown, so closing main iconifies it and a second start brings it back', async () => {
    const sandbox = makeSandbox(display.display);
    const bus = await startSessionBus(sandbox.dir);
    const env = { DBUS_SESSION_BUS_ADDRESS: bus.address };
    const s = await startSession(sandbox, env);
    try {
      const pid = s.hostPid();
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
      await closeMain(s, pid, 'iconified');
      assert.equal(await visible(s), true);
      // The running program answers a second start by showing main.
      const { code } = await runHost({ ...sandbox.env, ...env }, []);
      assert.equal(code, 0);
      await mainShown(s, pid, 'main brought back by a second start');
    } finally {
      await s.stop();
      await bus.stop();
      sandbox.remove();
    }
  });
});

// The task is made due by moving its date in SQLite while no host runs, so
// the first round of the hidden start finds it due.
const SEED = `${REGISTER_FAMILIES}
${addTaskInFirstList('tomorrow')}
  await app.services.ready;
  await app.services.reminders.refresh();
  return task.result.consequences.taskId;`;

// "HH:MM" and the date of the first whole minute at least `ms` from now, in the local zone.
function minuteAfter(ms) {
  const at = new Date(Date.now() + ms + 60_000);
  const pad = (n) => String(n).padStart(2, '0');
  return { date: `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`, time: `${pad(at.getHours())}:${pad(at.getMinutes())}` };
}

describe('reminders at a hidden start', () => {
  let sandbox;
  let db;

  before(() => {
    sandbox = makeSandbox(display.display);
    db = join(sandbox.data, 'nivora.db');
  });
  after(() => sandbox.remove());

  const fired = (id) => sqlRows(db, `SELECT fired_at FROM reminder_ledger WHERE task_id = '${id}' AND fired_at IS NOT NULL`).length === 1;

  it('wait unseen (one due at start, one due at a later poll), then show once each when main is shown; Mark done completes the task', async () => {
    const first = await startSession(sandbox);
    let due;
    let later;
    try {
      assert.deepEqual(await bootOutcome(first), { crashed: false, shell: 'shell' });
      due = await drive(first, SEED, ['Renew the passport']);
      later = await drive(first, SEED, ['Book the dentist']);
      await eventually(() => sqlRows(db, `SELECT 1 FROM reminder_ledger WHERE task_id IN ('${due}', '${later}') AND fired_at IS NULL`).length === 2, 'the reminders armed');
    } finally {
      await first.stop();
    }
    sqlRows(db, `UPDATE tasks SET due_date = date('now', 'localtime'), due_time = '00:00', reminder_offset_min = 0 WHERE id = '${due}'`);
    // Due after the round at start: only a round of the minute's poll finds it.
    const soon = minuteAfter(60_000);
    sqlRows(db, `UPDATE tasks SET due_date = '${soon.date}', due_time = '${soon.time}', reminder_offset_min = 0 WHERE id = '${later}'`);

    // A round a second: the later one fires right after its minute, not up to a minute on.
    const host = await startOnBus(sandbox, ['--hidden'], { NIVORA_E2E_REMINDER_POLL_MS: '1000' });
    const { s } = host;
    try {
      const pid = s.hostPid();
      await eventually(() => s.exec('return globalThis.__NIVORA_AUTOMATION__ !== undefined').catch(() => false), 'the hidden page booted', 30000);
      // The round at start fired the due one (the ledger says so) while nothing showed.
      await eventually(() => fired(due), 'the due reminder fired', 30000);
      assert.equal(fired(later), false);
      const unseen = async () => {
        assert.equal(await s.exec('return document.visibilityState'), 'hidden');
        assert.equal(xWindowOf(display.display, pid, 'main'), null);
        assert.equal(await s.exec('return document.querySelectorAll(".toast").length'), 0);
      };
      await unseen();
      await eventually(() => fired(later), 'the later reminder fired by the poll', 240_000);
      await unseen();

      const item = await host.watcher.item();
      const show = await eventually(async () => (await item.layout()).find((e) => e.label === 'Show Nivora'), 'the menu');
      await item.click(show.id);
      await mainShown(s, pid, 'main shown from the menu');
      const toasts = (title) => s.exec(`return [...document.querySelectorAll('.toast')].filter((t) => t.textContent.includes(arguments[0])).length`, [title]);
      await eventually(async () => (await toasts('Renew the passport')) === 1 && (await toasts('Book the dentist')) === 1, 'the held reminder toasts');
      await s.exec(`[...document.querySelectorAll('.toast')].find((t) => t.textContent.includes('Renew the passport'))?.querySelector('button')?.focus(); return true;`);
      await s.screenshot('status-item-held-reminder.png');
      // Another round finds them fired: no second toast (the unfocused one may have timed out by now).
      await drive(s, 'await automation.app.services.reminders.refresh(); return true;');
      assert.equal(await toasts('Renew the passport'), 1);
      assert.ok((await toasts('Book the dentist')) <= 1);
      await eventually(async () => {
        if (sqlRows(db, `SELECT status FROM tasks WHERE id = '${due}'`)[0]?.status === 'done') return true;
        await s.exec(`[...document.querySelectorAll('.toast')].find((t) => t.textContent.includes('Renew the passport'))
          ?.querySelectorAll('button').forEach((b) => b.textContent.includes('Mark done') && b.click()); return true;`);
        return null;
      }, 'the task done in SQLite');
      assert.notEqual(sqlRows(db, `SELECT status FROM tasks WHERE id = '${later}'`)[0]?.status, 'done');
    } finally {
      await host.stop();
    }
  });
});
