// The rest of the way in and out: the title bar's close without a tray host,
// changes waiting for sync at quit, and a second start with a window flag.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { REGISTER_FAMILIES, drive, ended, eventually, handlesByRole, hostsOn, invoke, killTree, makeSandbox, pressOnWindow, runHost, sqlRows, startDisplay, startSession, xWindowOf } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

async function withHost(body) {
  const sandbox = makeSandbox(display.display);
  const s = await startSession(sandbox);
  try {
    await eventually(() => drive(s, 'return automation.label === "main" && document.querySelector("nav.sidenav") !== null;').catch(() => false), 'main to boot');
    await body({ s, pid: s.hostPid(), sandbox, db: join(sandbox.data, 'nivora.db') });
  } finally {
    await s.stop();
    for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
    sandbox.remove();
  }
}

const minimized = async (s) => (await invoke(s, 'plugin:window|is_minimized', { label: 'main' })).value === true;

describe('the lifecycle of the main window', () => {
  it('the title bar\'s close keeps the program running, iconified while no status item shows', async () => {
    await withHost(async ({ s, pid }) => {
      assert.equal(await minimized(s), false);
      await eventually(() => s.exec('return document.querySelector("[data-splash-role]") === null'), 'the splash handed over');
      await s.click('.win-controls button[aria-label="Close"]');
      await eventually(() => minimized(s), 'main iconified');
      await sleep(2500); // past the host's own fallback
      assert.equal(ended(pid), false);
    });
  });

  it('a change waiting for sync brings the quit dialog; quit anyway leaves it on disk', async () => {
    await withHost(async ({ s, pid, db }) => {
      await drive(s, `const now = new Date().toISOString();
        await automation.app.repos.apply([{ kind: 'pendingCommit.insert', row: { id: 'pc1', kind: 'revokeInviteCode', payload: {}, commitAt: now, createdAt: now } }], { now, origin: 'command' });`);
      const shown = () => s.exec('return document.querySelector("[role=alertdialog].dialog .quit-dialog__notices") !== null');
      // A key sent while the window manager is still activating the window can be lost: press again until the dialog shows.
      await eventually(async () => {
        if (!(await shown())) pressOnWindow(display.display, pid, 'ctrl+q');
        await sleep(1500);
        return shown();
      }, 'the quit dialog with its notices');
      const text = await s.exec('return document.querySelector("[role=alertdialog].dialog").textContent');
      assert.match(text, /1 change to sync/);
      assert.match(text, /Sync now/);
      assert.equal(ended(pid), false);
      await s.screenshot('quit-dialog-pending-light-en.png');
      await s.click('[role=alertdialog].dialog .btn--primary');
      await eventually(() => ended(pid), 'the host to end', 8000);
      assert.deepEqual(sqlRows(db, 'SELECT id FROM pending_commits').map((r) => r.id), ['pc1']);
    });
  });

  it('a second start with --compact hands over, ends, and the running program opens its compact window', async () => {
    await withHost(async ({ s, pid, sandbox }) => {
      const second = await runHost(sandbox.env, ['--compact']);
      assert.equal(second.code, 0, second.stderr);
      await eventually(async () => (await handlesByRole(s)).compact !== undefined, 'the compact window');
      await s.switchTo((await handlesByRole(s)).main);
      assert.equal(ended(pid), false);
      assert.equal(hostsOn(sandbox.data).length, 1);
    });
  });

  it('a second start with --capture while main\'s quick capture is open puts the focus in its field, not in a capture window', async () => {
    await withHost(async ({ s, pid, sandbox }) => {
      // A list to add to, or the quick capture shows its empty state.
      await drive(s, `${REGISTER_FAMILIES}
        const list = await app.commands.run('list.create', { name: 'Errands' });
        if (!list.ok) throw new Error('list.create failed');
        await automation.app.readModel.deviceChanged();
        app.ui.patch({ overlay: { type: 'quickCapture', preset: null } }); return true;`);
      await eventually(() => s.exec('return document.querySelector(".quick-add__input") !== null'), 'the quick capture form');
      await s.exec('document.activeElement?.blur(); return true;');
      const second = await runHost(sandbox.env, ['--capture']);
      assert.equal(second.code, 0, second.stderr);
      await eventually(() => s.exec('return document.activeElement?.classList.contains("quick-add__input") === true'), 'the field focused');
      await sleep(1000);
      assert.equal(xWindowOf(display.display, pid, 'capture'), null);
    });
  });
});

describe('a first start in safe mode with a window flag', () => {
  it('--compact brings main forward instead of a compact window', async () => {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox, {}, ['--safe-mode', '--compact']);
    try {
      const pid = s.hostPid();
      await eventually(() => drive(s, 'return automation.label === "main" && document.querySelector("nav.sidenav") !== null;').catch(() => false), 'main to boot');
      await eventually(() => xWindowOf(display.display, pid, 'main'), 'main shown', 30000);
      await sleep(1000);
      assert.equal(xWindowOf(display.display, pid, 'compact'), null);
      assert.equal((await handlesByRole(s)).compact, undefined);
    } finally {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
  });
});
