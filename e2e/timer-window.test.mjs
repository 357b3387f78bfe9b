// The work timer as a person uses it: S on a list row starts it, the sidebar
// opens the timer window (above other windows, off the taskbar, in the bottom
// corner, ticking), its buttons pause, resume and stop, and each banked
// stretch is a session entry in the store's SQLite file. Then the timer window
// drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { REGISTER_FAMILIES, SPLASH_GONE, bootOutcome, drive, eventually, handlesByRole, makeSandbox, pressOnWindow, reloadWithPrefs, sqlRows, startDisplay, startSession, xWindowOf } from './harness.mjs';
import { answerFileDialog } from './file-dialog.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const parse = automation.parseQuickAdd('Write the report', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
  if (!task.ok) throw new Error('the task did not commit');
  return { listId, taskId: task.result.consequences.taskId };`;

const x11 = (tool, args) => execFileSync(tool, args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });

function frameOf(id) {
  const info = x11('xwininfo', ['-id', id]);
  const at = (key) => Number(new RegExp(`${key}:\\s+(-?\\d+)`).exec(info)[1]);
  return { x: at('Absolute upper-left X'), y: at('Absolute upper-left Y'), width: at('Width'), height: at('Height') };
}

function screenSize() {
  const [width, height] = /dimensions:\s+(\d+)x(\d+)/.exec(x11('xdpyinfo', []))?.slice(1).map(Number) ?? [0, 0];
  return { width, height };
}

/** A booted main window on a fresh store holding one list and its task. */
async function seededSession() {
  const sandbox = makeSandbox(display.display);
  const s = await startSession(sandbox);
  assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  return { sandbox, s, db: join(sandbox.data, 'nivora.db'), ids: await drive(s, SEED) };
}

describe('the work timer from a list row to the timer window', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  let handles;
  const timerRow = () => sqlRows(db, 'SELECT task_id, state FROM timer_state')[0] ?? null;
  const sessions = () => sqlRows(db, "SELECT seconds FROM time_entries WHERE kind = 'session'");
  const shownState = () => s.exec('return document.querySelector(".timer-widget")?.dataset.row ?? null');
  /** Clicks a widget button until the store shows its effect, as a person would click again. */
  async function clickUntil(act, done, what) {
    await eventually(async () => {
      if (done()) return true;
      await s.click(`.timer-widget button[data-act="${act}"]`).catch(() => {});
      return eventually(() => (done() ? true : null), what, 4000).catch(() => null);
    }, what, 30000);
  }

  before(async () => {
    ({ sandbox, s, db, ids } = await seededSession());
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('starts the timer with S on the row, and the sidebar opens the timer window', async () => {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.listId}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.listId}`);
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`task-${ids.taskId}`]), 'the row');
    await eventually(async () => {
      if (timerRow()) return true;
      await s.exec('document.getElementById("task-" + arguments[0]).focus();', [ids.taskId]);
      pressOnWindow(display.display, s.hostPid(), 's');
      return eventually(() => timerRow(), 'the timer row', 4000).catch(() => null);
    }, 'the timer started from the row', 30000);
    assert.deepEqual(timerRow(), { task_id: ids.taskId, state: 'running' });
    await eventually(() => s.exec('return [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Write the report"))'), 'the started toast');
    // The main window's page ends with the running timer's strip.
    await eventually(async () => (await s.exec('return document.querySelector(".timer-bar")?.getAttribute("aria-label") ?? null')) === 'Timer running: “Write the report”', 'the timer strip');
    await s.screenshot('timer-bar-main.png');

    await eventually(async () => {
      if (xWindowOf(display.display, s.hostPid(), 'timer')) return true;
      await s.click('.nav-item[data-arg="win-timer"]').catch(() => {});
      return eventually(() => xWindowOf(display.display, s.hostPid(), 'timer'), 'the timer window', 6000).catch(() => null);
    }, 'the timer window opened from the sidebar', 40000);
    const id = xWindowOf(display.display, s.hostPid(), 'timer');
    await eventually(() => x11('xprop', ['-id', id, '_NET_WM_STATE']).includes('_NET_WM_STATE_ABOVE'), 'keep-above on the timer window');
    assert.match(x11('xprop', ['-id', id, '_NET_WM_STATE']), /_NET_WM_STATE_SKIP_TASKBAR/);
    const frame = frameOf(id);
    const screen = screenSize();
    assert.ok(frame.x + frame.width > screen.width * 0.75, `on the right: ${JSON.stringify(frame)}`);
    assert.ok(frame.y + frame.height > screen.height * 0.75, `at the bottom: ${JSON.stringify(frame)}`);

    handles = await handlesByRole(s);
    await s.switchTo(handles.timer);
    await eventually(async () => (await shownState()) === 'running', 'the running widget');
    const clock = () => s.exec('return document.querySelector("[data-part=clock]")?.textContent ?? null');
    const first = await clock();
    await eventually(async () => (await clock()) !== first, 'the clock ticking');
    assert.match(await s.exec('return document.querySelector(".win-chrome__text")?.textContent ?? ""'), /Write the report/);
    await s.screenshot('timer-window-light.png');
  });

  // Kept above everything, the timer window covered a file dialog's Save button.
  it('lets a file dialog above it while the dialog is open, and stays above after', async () => {
    const id = xWindowOf(display.display, s.hostPid(), 'timer');
    const above = () => x11('xprop', ['-id', id, '_NET_WM_STATE']).includes('_NET_WM_STATE_ABOVE');
    await s.switchTo(handles.main);
    await drive(s, `automation.app.router.navigate({ view: 'settings', section: 'backup' });`);
    await eventually(() => s.exec(`const b = document.querySelector('button[data-act="backupExport"]');
      return b !== null && b.getClientRects().length > 0;`), 'the backup page');
    await s.click('button[data-act="backupExport"]');
    await eventually(() => {
      try {
        return x11('xdotool', ['search', '--onlyvisible', '--name', '^Save$']).trim() !== '';
      } catch {
        return false; // no such window yet
      }
    }, 'the Save dialog', 30000);
    await eventually(() => !above(), 'the timer window let down under the dialog');
    const target = join(sandbox.dir, 'under-the-timer.json');
    await answerFileDialog(display.display, 'Save', target);
    await eventually(() => existsSync(target), 'the saved file', 30000);
    await eventually(above, 'the timer window above again');
    // Back to the list, where the cases below find the task's row.
    await drive(s, 'automation.app.router.navigate({ view: \'workspace\', list: args[0] });', [ids.listId]);
    await eventually(() => s.exec('return document.getElementById("task-" + arguments[0]) !== null', [ids.taskId]), 'the task row again');
    await s.switchTo(handles.timer);
  });

  it('pauses, resumes and stops from the window; each stretch lands as a session entry', async () => {
    await clickUntil('timer-pause', () => timerRow()?.state === 'paused', 'the paused row');
    await eventually(async () => (await shownState()) === 'paused', 'the paused widget');
    assert.equal(sessions().length, 1);
    await clickUntil('timer-resume', () => timerRow()?.state === 'running', 'the running row again');
    // A second stretch worth banking.
    await new Promise((ok) => setTimeout(ok, 1500));
    await clickUntil('timer-stop', () => timerRow() === null, 'the timer row gone');
    // The toast goes after a few seconds: look for it first.
    await eventually(() => s.exec('return [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Logged"))'), 'the logged toast');
    await eventually(() => sessions().length === 2, 'two session entries');
    assert.ok(sessions().every((e) => e.seconds >= 1));
    await eventually(async () => (await shownState()) === 'idle', 'the idle widget');
  });

  it('draws the timer window dark and in Arabic', async () => {
    await s.switchTo(handles.main);
    await eventually(async () => {
      if (timerRow()) return true;
      await s.exec('document.getElementById("task-" + arguments[0]).focus();', [ids.taskId]);
      pressOnWindow(display.display, s.hostPid(), 's');
      return eventually(() => timerRow(), 'the timer row', 4000).catch(() => null);
    }, 'the timer started again', 30000);
    await s.switchTo(handles.timer);
    for (const [prefs, name] of [[{ mode: 'dark' }, 'timer-window-dark.png'], [{ mode: 'light', language: 'ar' }, 'timer-window-ar.png']]) {
      // A loaded machine boots a page slowly (a language's catalogue too): reloads get a minute.
      await reloadWithPrefs(s, prefs, 'document.querySelector(".timer-widget") !== null', `the timer widget for ${name}`, 60000);
      await eventually(async () => (await shownState()) === 'running', `the running widget for ${name}`, 30000);
      if (prefs.language) assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
      await s.screenshot(name);
    }
  });
});

describe('time away and focus sessions in the main window', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const timerRow = () => sqlRows(db, 'SELECT task_id, state, pause_reason FROM timer_state')[0] ?? null;
  const toastText = () => s.exec('return [...document.querySelectorAll(".toast")].map((t) => t.textContent).join(" | ")');
  const shots = [[{ mode: 'light' }, 'light'], [{ mode: 'dark' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']];
  const reloadWith = (prefs) => reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null', 'the shell after reload', 60000);

  before(async () => {
    ({ sandbox, s, db, ids } = await seededSession());
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('after a crash three hours back the timer pauses as idle, and "Keep the time" banks the time away', async () => {
    await drive(s, `const out = await automation.app.commands.run('timer.start', { taskId: args[0] });
      if (!out.ok) throw new Error('timer.start failed');`, [ids.taskId]);
    await eventually(() => timerRow()?.state === 'running', 'the running row');
    await s.stop();
    const back = (c) => `${c} = strftime('%Y-%m-%dT%H:%M:%fZ', ${c}, '-3 hours')`;
    sqlRows(db, `UPDATE timer_state SET ${['session_started_at', 'segment_started_at', 'last_alive_at'].map(back).join(', ')}`);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await eventually(() => timerRow()?.state === 'paused_idle', 'the idle pause after launch', 30000);
    await eventually(async () => /you were away/.test(await toastText()), 'the idle toast', 30000);
    for (const [prefs, name] of shots) {
      // The picture waits for the splash to be gone and the idle toast to have slid in. The toast
      // lives five seconds: on a busy machine it may be gone first, and a reload shows it again.
      let shownAt = Date.now();
      if (name !== 'light') await reloadWith(prefs);
      await eventually(async () => {
        const state = await s.exec(`const keep = globalThis.__NIVORA_AUTOMATION__?.app.settings.i18n.get().tt('timer.keepTime');
          const toast = keep && [...document.querySelectorAll('.toast')].find((t) => t.textContent.includes(keep));
          if (!${SPLASH_GONE}) return 'starting';
          if (!toast) return 'none';
          return toast.getAnimations().every((a) => a.playState === 'finished') ? 'ready' : 'sliding';`).catch(() => 'starting');
        if (state === 'none' && Date.now() - shownAt > 8000) {
          await reloadWith(prefs);
          shownAt = Date.now();
        }
        return state === 'ready';
      }, `the idle toast ${name}`, 60000);
      await s.screenshot(`timer-idle-prompt-${name}.png`);
    }
    await reloadWith({ mode: 'light', language: 'en' });
    const keep = () => s.exec(`const b = [...document.querySelectorAll('.toast button')].find((e) => e.textContent.includes('Keep the time'));
      if (!b) return false; b.id ||= 'e2e-keep'; return b.id;`);
    await eventually(async () => {
      if (timerRow()?.state === 'paused') return true;
      const id = await keep();
      if (id) await s.click(`#${id}`).catch(() => {});
      return eventually(() => (timerRow()?.state === 'paused' ? true : null), 'the kept time', 4000).catch(() => null);
    }, 'the time away kept', 40000);
    const banked = sqlRows(db, "SELECT SUM(seconds) AS s FROM time_entries WHERE kind = 'session'")[0].s;
    assert.ok(banked >= 3 * 3600 - 60, `three hours banked: ${banked}`);
  });

  it('draws the focus session panel light, dark and in Arabic', async () => {
    await drive(s, `const out = await automation.app.commands.run('timer.startFocus', { taskId: args[0], focusLengthMin: 25 });
      if (!out.ok) throw new Error('timer.startFocus failed');`, [ids.taskId]);
    await eventually(() => sqlRows(db, 'SELECT focus_state FROM timer_state')[0]?.focus_state === 'running', 'the focus session row');
    for (const [prefs, name] of shots) {
      // A fresh page reads the row the command wrote.
      await reloadWith(prefs);
      await drive(s, "automation.app.ui.patch({ overlay: { type: 'focusSession', taskId: args[0] } });", [ids.taskId]);
      await eventually(() => s.exec('return document.querySelector(".focus-pop")?.dataset.state === "running"'), `the focus panel ${name}`, 30000);
      await s.screenshot(`timer-focus-popover-${name}.png`);
    }
  });
});
