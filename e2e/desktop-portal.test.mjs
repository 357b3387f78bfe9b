// The desktop portal as the program meets it on a private session bus: the
// Settings portal's colour scheme drives "Match system" pages and the status
// item's glyph, and the GlobalShortcuts portal binds the capture hotkey
// where no grab is possible (forced here on X11), or says it cannot.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import dbus from 'dbus-next';
import { BANNER_TEXT, bootOutcome, drive, eventually, makeSandbox, press, reloadBooted, reloadWithPrefs, startDisplay, startSession, xWindowOf } from './harness.mjs';
import { startPortal } from './fake-portal.mjs';
import { startSessionBus, startWatcher } from './status-watcher.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

/** A host on a session bus that a fake portal (and a panel's watcher) serve. */
async function startOnPortal(portalOptions, env = {}) {
  const sandbox = makeSandbox(display.display);
  const bus = await startSessionBus(sandbox.dir);
  const portal = await startPortal(bus.address, portalOptions);
  const watcher = await startWatcher(bus.address);
  const s = await startSession(sandbox, { DBUS_SESSION_BUS_ADDRESS: bus.address, ...env });
  assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  return {
    s,
    portal,
    watcher,
    async stop() {
      await s.stop();
      watcher.stop();
      portal.stop();
      await bus.stop();
      sandbox.remove();
    },
  };
}

const pageMode = 'return [document.documentElement.dataset.mode, matchMedia("(prefers-color-scheme: dark)").matches]';

describe('the desktop colour scheme', () => {
  let run;
  before(async () => {
    run = await startOnPortal({ colorScheme: 1 });
  });
  after(() => run?.stop());

  it('turns "Match system" pages and the status item dark and light with the portal', async () => {
    const { s, portal, watcher } = run;
    const item = await watcher.item();
    const showing = async (mode, glyph, what) => {
      await eventually(async () => {
        const [m, dark] = await s.exec(pageMode);
        return m === mode && dark === (mode === 'dark') && (await item.prop('IconName')).startsWith(glyph);
      }, what, 30000);
      // What the panel draws from it: a white glyph on a dark bar, a near-black one on a light bar.
      assert.equal((await item.icon()).tone, mode === 'dark' ? 'white' : 'dark');
    };
    await showing('dark', 'nivora-tray-white-', 'dark from the start');
    portal.setColorScheme(2);
    await showing('light', 'nivora-tray-dark-', 'light after the switch');
    portal.setColorScheme(1);
    await showing('dark', 'nivora-tray-white-', 'dark again');
    // "No preference" hands back to GTK's own setting, light on this display.
    portal.setColorScheme(0);
    await showing('light', 'nivora-tray-dark-', 'GTK light without a preference');
  });

  it('ignores a scheme that is not one of the three', async () => {
    const { s, portal } = run;
    portal.setColorScheme(1);
    await eventually(async () => (await s.exec(pageMode))[0] === 'dark', 'dark', 30000);
    for (const odd of [new dbus.Variant('s', 'prefer-light'), new dbus.Variant('u', 7), new dbus.Variant('b', false)]) portal.setColorScheme(odd);
    // Then a real change: had an odd one been taken, the page would have gone light first.
    const seen = await s.exec(`return new Promise((done) => {
      const seen = [document.documentElement.dataset.mode];
      new MutationObserver(() => seen.push(document.documentElement.dataset.mode)).observe(document.documentElement, { attributeFilter: ['data-mode'] });
      setTimeout(() => done(seen), 1500);
    })`).catch(() => null);
    assert.deepEqual(seen, ['dark']);
  });

  it('reads the scheme through Read where the portal predates ReadOne', async () => {
    const older = await startOnPortal({ colorScheme: 1, readOne: false });
    try {
      await eventually(async () => (await older.s.exec(pageMode))[0] === 'dark', 'dark from Read', 30000);
    } finally {
      await older.stop();
    }
  });
});

describe('the capture hotkey through the shortcuts portal', () => {
  it('binds Ctrl+Shift+Space with its trigger, opens quick capture on Activated and rebinds a new chord', async () => {
    const run = await startOnPortal({}, { NIVORA_E2E_HOTKEY_PORTAL: '1' });
    const { s, portal } = run;
    try {
      const first = await eventually(() => portal.bindings().find((b) => b.id === 'Control+Shift+Space'), 'the chord bound at the portal', 30000);
      assert.equal(first.trigger, 'CTRL+SHIFT+space');
      // The press opens quick capture: main's own form while main has the
      // focus, the capture window otherwise.
      const captureOpen = async () => (await s.exec('return document.getElementById("qc-title") !== null')) || xWindowOf(display.display, s.hostPid(), 'capture') !== null;
      assert.equal(await captureOpen(), false);
      await portal.activate('Control+Shift+Space');
      await eventually(captureOpen, 'quick capture opened by the portal\'s press', 30000);
      await drive(s, 'automation.app.ui.patch({ overlay: null });');
      await drive(s, `automation.app.router.openSettings('keyboard'); automation.app.ui.patch({ setTarget: 'hotkey' });`);
      await eventually(() => s.exec('return document.querySelector("#hotkey-change") !== null'), 'the keyboard row', 30000);
      assert.doesNotMatch(await s.exec('return document.body.textContent'), /Not working/);
      await s.click('#hotkey-change');
      await eventually(() => s.exec('return document.querySelector("#hotkey-cancel") !== null'), 'the row recording');
      await press(s, ['\uE009', '\uE00A', 'k']);
      const next = await eventually(() => portal.bindings().find((b) => b.id === 'Control+Alt+K'), 'the new chord bound', 30000);
      assert.equal(next.trigger, 'CTRL+ALT+k');
      assert.ok(portal.closed.includes(first.session), 'the old chord\'s session closed');
      assert.deepEqual(portal.bindings().map((b) => b.id), ['Control+Alt+K']);
    } finally {
      await run.stop();
    }
  });

  it('takes a declined binding as a chord it cannot have and closes its session', async () => {
    const run = await startOnPortal({ declineBind: true }, { NIVORA_E2E_HOTKEY_PORTAL: '1' });
    const { s, portal } = run;
    try {
      const text = await eventually(() => s.exec(`return [...document.querySelectorAll('.banner')].map(${BANNER_TEXT}).find((t) => t.includes('Ctrl+Shift+Space')) ?? null`), 'the conflict banner', 30000);
      assert.match(text, /Choose a different shortcut/);
      await eventually(() => portal.closed.length === 1, 'the declined session closed');
      assert.deepEqual(portal.bindings(), []);
    } finally {
      await run.stop();
    }
  });

  it('stops waiting for a binding the desktop never answers, and binds the next chord', async () => {
    const run = await startOnPortal({ silentBinds: 1 }, { NIVORA_E2E_HOTKEY_PORTAL: '1', NIVORA_E2E_PORTAL_ANSWER_MS: '2000' });
    const { s, portal } = run;
    try {
      const text = await eventually(() => s.exec(`return [...document.querySelectorAll('.banner')].map(${BANNER_TEXT}).find((t) => t.includes('Ctrl+Shift+Space')) ?? null`), 'the unanswered chord refused', 30000);
      assert.match(text, /Choose a different shortcut/);
      assert.equal(portal.requestsClosed.length, 1, 'the unanswered request closed');
      await eventually(() => portal.closed.length === 1, 'its session closed');
      await drive(s, `automation.app.router.openSettings('keyboard'); automation.app.ui.patch({ setTarget: 'hotkey' });`);
      await eventually(() => s.exec('return document.querySelector("#hotkey-change") !== null'), 'the keyboard row', 30000);
      await s.click('#hotkey-change');
      await eventually(() => s.exec('return document.querySelector("#hotkey-cancel") !== null'), 'the row recording');
      await press(s, ['\uE009', '\uE00A', 'k']);
      await eventually(() => portal.bindings().find((b) => b.id === 'Control+Alt+K'), 'the next chord bound', 30000);
    } finally {
      await run.stop();
    }
  });

  it('closes a binding left unanswered when a reloaded page binds again', async () => {
    const run = await startOnPortal({ silentBinds: 1 }, { NIVORA_E2E_HOTKEY_PORTAL: '1', NIVORA_E2E_PORTAL_ANSWER_MS: '600000' });
    const { s, portal } = run;
    try {
      await eventually(() => portal.silenced() === 1, 'the first binding left unanswered', 30000);
      assert.deepEqual(portal.requestsClosed, []);
      await reloadBooted(s);
      const bound = await eventually(() => portal.bindings().find((b) => b.id === 'Control+Shift+Space'), 'the chord bound for the new page', 30000);
      assert.equal(portal.requestsClosed.length, 1, 'the old request closed');
      await eventually(() => portal.closed.length === 1, 'the old request\'s session closed');
      assert.notEqual(portal.closed[0], bound.session);
      assert.equal(portal.bindings().length, 1);
    } finally {
      await run.stop();
    }
  });

  it('says why the hotkey is not working where the portal has no shortcuts', async () => {
    const run = await startOnPortal({ shortcuts: false }, { NIVORA_E2E_HOTKEY_PORTAL: '1' });
    const { s } = run;
    try {
      const rowReady = `document.querySelector('[data-splash-role]') === null && document.querySelector('#hotkey-change') !== null`;
      const openRow = () => drive(s, `automation.app.router.openSettings('keyboard'); automation.app.ui.patch({ setTarget: 'hotkey' });`);
      await openRow();
      const text = await eventually(() => s.exec(`return ${rowReady} && document.body.textContent.includes('Not working') ? document.body.textContent : null`), 'the row saying not working', 30000);
      assert.match(text, /doesn’t let apps use shortcuts from anywhere/);
      assert.equal(await s.exec(`return [...document.querySelectorAll('.banner')].map(${BANNER_TEXT}).some((t) => t.includes('Ctrl+Shift+Space'))`), false);
      await s.screenshot('hotkey-unavailable-row-light.png');
      for (const [prefs, name, check, notWorking] of [
        [{ mode: 'dark' }, 'dark', `document.documentElement.dataset.mode === 'dark'`, 'Not working'],
        [{ mode: 'light', language: 'ar' }, 'ar', `document.documentElement.dir === 'rtl'`, 'لا يعمل'],
      ]) {
        await reloadWithPrefs(s, prefs, `${check} && document.querySelector('#root nav.sidenav') !== null`, `the ${name} shell`, 30000);
        await openRow();
        await eventually(() => s.exec(`return ${rowReady} && document.body.textContent.includes(arguments[0])`, [notWorking]), `the ${name} row`, 30000);
        await s.screenshot(`hotkey-unavailable-row-${name}.png`);
      }
    } finally {
      await run.stop();
    }
  });
});
