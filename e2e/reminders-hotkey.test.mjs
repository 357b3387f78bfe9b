// A reminder due now shows as a toast in the real window and Mark done
// completes its task in SQLite; Ctrl+Shift+Space pressed on the X display
// reaches the main window's quick capture through the host's key grab.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { BANNER_TEXT, REGISTER_FAMILIES, addTaskInFirstList, bootOutcome, drive, eventually, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';
import { xdotool } from './pointer.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

// A task due today reminds at the all-day time, which is set to midnight, so it is due at once.
const SEED = `${REGISTER_FAMILIES}
  app.settings.set('allDayReminderTime', '00:00');
${addTaskInFirstList('today')}
  await app.services.ready;
  if (!app.services.reminders) throw new Error('no reminder poll: ' + app.services.mounted.join(','));
  await app.services.reminders.refresh();
  return task.result.consequences.taskId;`;

const TOAST = '.toast';
const toastText = (s) => s.exec(`return [...document.querySelectorAll('${TOAST}')].map((t) => t.textContent).join('|');`);

describe('reminders and the capture hotkey', () => {
  let sandbox;
  let s;
  let db;
  const status = (id) => sqlRows(db, `SELECT status FROM tasks WHERE id = '${id}'`)[0]?.status;

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  async function remind(title) {
    const id = await drive(s, SEED, [title]);
    // Focus on its button holds the toast's countdown, as it does for a person.
    const text = await eventually(() => s.exec(`const t = [...document.querySelectorAll('${TOAST}')].find((x) => x.textContent.includes(arguments[0]));
      t?.querySelector('button')?.focus(); return t ? t.textContent : null;`, [title]), `the reminder toast of ${title}`);
    return { id, text };
  }

  it('shows a due reminder once and Mark done completes the task', async () => {
    const { id, text } = await remind('Call the bank');
    await s.screenshot('reminder-toast-light.png');
    assert.match(text, /Call the bank/);
    assert.match(text, /Mark done/);
    assert.match(text, /Snooze 5 min/);
    // A second round finds it fired already: still one toast.
    await drive(s, 'await automation.app.services.reminders.refresh(); return true;');
    assert.equal((await toastText(s)).split('Call the bank').length - 1, 1);
    await eventually(async () => {
      if (status(id) === 'done') return true;
      const clicked = await s.exec(`const b = [...document.querySelectorAll('${TOAST} button')].find((x) => x.textContent.includes('Mark done'));
        if (b) b.click(); return b !== undefined;`);
      return clicked && status(id) === 'done' ? true : null;
    }, 'the task done in SQLite');
    assert.ok(sqlRows(db, `SELECT fired_at FROM reminder_ledger WHERE task_id = '${id}'`).length <= 1);
  });

  it('puts a reminder off five minutes from its Snooze button: the toast goes and the ledger holds the snooze', async () => {
    const { id } = await remind('Book the dentist');
    await s.exec(`const t = [...document.querySelectorAll('${TOAST}')].find((x) => x.textContent.includes('Book the dentist'));
      [...t.querySelectorAll('button')].find((b) => b.textContent.includes('Snooze 5 min')).click(); return true;`);
    await eventually(async () => !(await toastText(s)).includes('Book the dentist'), 'the toast gone');
    const [row] = await eventually(() => {
      const rows = sqlRows(db, `SELECT fired_at, snoozed_until FROM reminder_ledger WHERE task_id = '${id}' AND snoozed_until IS NOT NULL`);
      return rows.length === 1 ? rows : null;
    }, 'the snooze in SQLite');
    assert.equal(Date.parse(row.snoozed_until) - Date.parse(row.fired_at), 5 * 60_000);
    // Not due again before its end: the next round shows nothing.
    await drive(s, 'await automation.app.services.reminders.refresh(); return true;');
    assert.ok(!(await toastText(s)).includes('Book the dentist'));
    assert.notEqual(status(id), 'done');
  });

  it('draws the toast dark and right to left', async () => {
    await reloadWithPrefs(s, { mode: 'dark' }, 'document.querySelector("#root nav.sidenav") !== null', 'the dark shell');
    await remind('Pay rent');
    await s.screenshot('reminder-toast-dark.png');
    await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector("#root nav.sidenav") !== null', 'the Arabic shell');
    await remind('Water plants');
    assert.equal(await s.exec('return document.documentElement.dir'), 'rtl');
    await s.screenshot('reminder-toast-ar.png');
  });

  it('wraps a long unbroken title inside the toast, clear of its buttons', async () => {
    const title = `Renew${'x'.repeat(90)}`;
    await remind(title);
    await s.screenshot('reminder-toast-long.png');
    // Where the letters are drawn, not the box that holds them: they stay inside the toast and off its buttons.
    const [drawn, toast, buttons] = await s.exec(`const t = [...document.querySelectorAll('${TOAST}')].find((x) => x.textContent.includes(arguments[0]));
      const letters = document.createRange();
      letters.selectNodeContents(t.querySelector('.toast__text'));
      return [letters.getBoundingClientRect().toJSON(), t.getBoundingClientRect().toJSON(), [...t.querySelectorAll('button')].map((b) => b.getBoundingClientRect().toJSON())];`, [title]);
    assert.ok(drawn.left >= toast.left && drawn.right <= toast.right, `the title inside the toast: ${JSON.stringify({ drawn, toast })}`);
    for (const b of buttons) assert.ok(drawn.right <= b.left + 1 || drawn.left >= b.right - 1, 'the title clear of each button');
  });

  it('takes a reminder\'s title off the screen the moment the session locks', async () => {
    assert.equal(await drive(s, "return await automation.app.session.setPin('2468');"), 'set');
    await remind('Visit the notary');
    await drive(s, 'await automation.app.session.lockNow();');
    await eventually(async () => !(await toastText(s)).includes('Visit the notary'), 'the title gone from the locked screen', 5000);
    await s.screenshot('reminder-toast-locked.png');
  });

  it('takes Ctrl+Shift+Space from the X display to the open quick capture', async () => {
    await s.exec(`globalThis.__NIVORA_AUTOMATION__.app.ui.patch({ overlay: { type: 'quickCapture', preset: null } }); return true;`);
    await eventually(() => s.exec('return document.querySelector(".quick-add__input") !== null'), 'the quick capture form');
    await eventually(async () => {
      await s.exec('document.activeElement?.blur(); return true;');
      xdotool(display.display, ['key', '--clearmodifiers', 'ctrl+shift+space']);
      return (await s.exec('return document.activeElement?.classList.contains("quick-add__input") === true')) ? true : null;
    }, 'the quick capture field focused by the hotkey');
  });
});

/** Another X client holding Ctrl+Shift+Space on the display; `stop` lets it go. */
async function holdChord(dir) {
  const binary = join(dir, 'hold-chord');
  const source = resolve(dirname(fileURLToPath(import.meta.url)), '../testing/hold-chord.c');
  execFileSync('cc', ['-o', binary, source, '-lX11']);
  const holder = spawn(binary, [], { env: { ...process.env, DISPLAY: display.display }, stdio: ['ignore', 'pipe', 'ignore'] });
  await new Promise((ok, fail) => {
    holder.stdout.on('data', (chunk) => String(chunk).includes('held') && ok());
    holder.once('exit', () => fail(new Error('the chord could not be held')));
  });
  return {
    async stop() {
      if (holder.exitCode !== null || holder.signalCode !== null) return;
      const exited = new Promise((ok) => holder.once('exit', ok));
      holder.kill();
      await exited;
    },
  };
}

describe('a capture hotkey another program holds', () => {
  it('shows the conflict banner, and its action opens the keyboard row saying why', async () => {
    const sandbox = makeSandbox(display.display);
    const holder = await holdChord(sandbox.dir);
    const s = await startSession(sandbox);
    try {
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
      const text = await eventually(() => s.exec(`return [...document.querySelectorAll('.banner')].map(${BANNER_TEXT}).find((t) => t.includes('Ctrl+Shift+Space')) ?? null`), 'the conflict banner', 30000);
      // The shortcut is drawn as key caps, one per key.
      assert.deepEqual(await s.exec(`return [...document.querySelectorAll('.banner kbd')].map((k) => k.textContent)`), ['Ctrl', 'Shift', 'Space']);
      assert.match(text, /Another app uses Ctrl\+Shift\+Space/);
      assert.match(text, /Change shortcut/);
      await s.screenshot('hotkey-conflict-banner-light.png');
      // Each start of the page tries again and is refused again.
      const bannerShown = `document.querySelector('[data-splash-role]') === null && [...document.querySelectorAll('.banner')].map(${BANNER_TEXT}).some((t) => t.includes('Ctrl+Shift+Space'))`;
      await reloadWithPrefs(s, { mode: 'dark' }, bannerShown, 'the dark banner', 30000);
      await s.screenshot('hotkey-conflict-banner-dark.png');
      await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, `document.documentElement.dir === 'rtl' && ${bannerShown}`, 'the Arabic banner', 30000);
      await s.screenshot('hotkey-conflict-banner-ar.png');
      await reloadWithPrefs(s, { language: 'en' }, `document.documentElement.dir === 'ltr' && ${bannerShown}`, 'the English banner', 30000);
      await s.exec(`[...document.querySelectorAll('.banner button')].find((b) => b.textContent.includes('Change shortcut'))?.click(); return true;`);
      const page = await eventually(() => s.exec(`return document.querySelector('#hotkey-change') ? document.body.textContent : null`), 'the keyboard row', 30000);
      assert.match(page, /Not working/);
      assert.match(page, /Another app is using Ctrl\+Shift\+Space, so quick add from anywhere/);
      await s.screenshot('hotkey-conflict-row-light.png');
      // The row after a reload in each look, still refused.
      const openRow = `automation.app.router.openSettings('keyboard'); automation.app.ui.patch({ setTarget: 'hotkey' });`;
      for (const [prefs, name, check, notWorking] of [
        [{ mode: 'dark' }, 'dark', `document.documentElement.dataset.mode === 'dark'`, 'Not working'],
        [{ mode: 'light', language: 'ar' }, 'ar', `document.documentElement.dir === 'rtl'`, 'لا يعمل'],
        [{ language: 'en' }, null, `document.documentElement.dir === 'ltr'`, 'Not working'],
      ]) {
        await reloadWithPrefs(s, prefs, `${check} && document.querySelector('#root nav.sidenav') !== null`, `the ${name ?? 'English'} shell`, 30000);
        await drive(s, openRow);
        await eventually(() => s.exec(`return document.querySelector('#hotkey-change') !== null && document.body.textContent.includes(arguments[0])`, [notWorking]),
          `the ${name ?? 'English'} row`, 30000);
        if (name) await s.screenshot(`hotkey-conflict-row-${name}.png`);
      }
      // A free chord recorded in the row clears the banner and the row, and is kept.
      await s.click('#hotkey-change');
      await eventually(() => s.exec('return document.querySelector("#hotkey-cancel") !== null'), 'the row recording');
      await press(s, ['\uE009', '\uE00A', 'k']);
      await eventually(() => s.exec(`return !document.body.textContent.includes('Not working')
        && ![...document.querySelectorAll('.banner')].some((b) => b.textContent.includes('Another app uses'))`), 'the conflict cleared');
      assert.equal(await s.exec(`return JSON.parse(localStorage.getItem('nivora.pref.hotkey'))`), 'Ctrl+Alt+K');
    } finally {
      await s.stop();
      await holder.stop();
      sandbox.remove();
    }
  });
});
