// The desktop portal as the program meets it on a private session bus: the
// Settings portal's colour scheme drives "Match system" pages and the status
// item's glyph.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import dbus from 'dbus-next';
import { bootOutcome, eventually, makeSandbox, startDisplay, startSession } from './harness.mjs';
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
