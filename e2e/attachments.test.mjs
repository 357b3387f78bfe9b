// A task's attachments as a person handles them in the side panel: files
// picked in the real open dialog (typed into with xdotool) — one copied, one
// over the size limit, one cancelled while its copy runs —, a file dragged in
// from another program, opened with the system's handler and removed. Each
// step is checked in SQLite and in the attachments folder; the running copy
// is drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { appendFileSync, existsSync, readFileSync, readdirSync, truncateSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { answerFileDialog } from './file-dialog.mjs';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';
import { dragUntil, screenPoint, xdotool } from './pointer.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const dragSource = process.env.NIVORA_E2E_DRAG_SOURCE ?? join(root, 'build/host/testing/nivora-drag-source');

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const MIB = 1024 * 1024;
// Each 256 KiB chunk of a copy waits this long: an 8 MiB copy runs about five seconds.
const PACE_MS = '150';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Garden' });
  if (!list.ok) throw new Error('list.create failed');
  const parse = automation.parseQuickAdd('Build the shed', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: list.result.consequences.listId });
  if (!task.ok) throw new Error('the task did not commit');
  return { list: list.result.consequences.listId, task: task.result.consequences.taskId };`;

/** The fake opener also takes plain text, so opening an attachment lands there. */
function openTextWithFakeOpener(sandbox) {
  const entry = join(sandbox.dir, 'xdg-data', 'applications', 'fake-open.desktop');
  writeFileSync(entry, readFileSync(entry, 'utf8').replace('MimeType=', 'MimeType=text/plain;'));
  appendFileSync(join(sandbox.dir, 'xdg-config', 'mimeapps.list'), 'text/plain=fake-open.desktop\n');
}

describe('attachments in the side panel', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  let folder;
  const file = (name) => join(sandbox.dir, 'picked', name);
  const rows = () => sqlRows(db, `SELECT a.id, a.name, a.size_bytes AS size, a.deleted_at IS NOT NULL AS gone, f.local_path AS path
    FROM attachments a LEFT JOIN attachment_files f ON f.attachment_id = a.id WHERE a.task_id = '${ids.task}' ORDER BY a.created_at, a.name`);
  const stored = () => (existsSync(folder) ? readdirSync(folder).sort() : []);
  const uploading = () => s.exec(`const row = document.querySelector('#sec-files .file-row.is-uploading');
    return row === null ? null : { name: row.textContent, now: Number(row.querySelector('[role=progressbar]').getAttribute('aria-valuenow')) };`);
  const toasts = () => s.exec('return [...document.querySelectorAll(".toast")].map((t) => t.textContent)');

  async function openPanel() {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.list}`);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 1'), 'the row', 30000);
    // A row still being laid out after a reload takes no click yet: click again until the panel shows.
    const title = `.ws-list__body [data-task-id="${ids.task}"] .task-row__title`;
    const shown = () => s.exec('return document.querySelector("#sec-files .files__add button") !== null');
    for (let attempt = 1; !(await shown()); attempt += 1) {
      await s.click(title).catch((error) => {
        if (attempt >= 5) throw error;
      });
      await eventually(shown, 'the files section', 6000).catch((error) => {
        if (attempt >= 5) throw error;
      });
    }
  }
  async function pick(path) {
    // The panel scrolls on its own: bring the button into view as a person would.
    await eventually(() => s.exec(`const b = document.querySelector('#sec-files .files__add button');
      if (b === null) return false;
      b.scrollIntoView({ block: 'center' });
      const r = b.getBoundingClientRect();
      return r.width > 0 && r.top >= 0 && r.bottom <= innerHeight;`), 'the add button in view');
    await s.click('#sec-files .files__add button');
    await answerFileDialog(display.display, 'Open', path);
  }
  /** Picks the 8 MiB file and waits until its copy is a fifth done. */
  async function pickSlowFile() {
    await pick(file('photo.bin'));
    return eventually(async () => {
      const u = await uploading();
      return u !== null && u.now >= 20 ? u : null;
    }, 'the copy in progress', 30000);
  }
  /** The files section in the middle of the panel, for the screenshots. */
  const showUpload = () => s.exec('document.querySelector("#sec-files .file-row.is-uploading").scrollIntoView({ block: "center" });');
  async function cancelUpload() {
    await s.click('#sec-files .file-row.is-uploading button');
    await eventually(async () => (await uploading()) === null, 'the copy gone from the section', 30000);
  }
  async function fileMenu(id, act) {
    const button = `#sec-files [data-file-id="${id}"] [data-act="fileMenu"]`;
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [button]), 'the file in the section', 20000);
    await s.click(button);
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [`[role^=menuitem][data-act="${act}"]`]), `the ${act} item`);
    await s.click(`[role^=menuitem][data-act="${act}"]`);
  }

  before(async () => {
    sandbox = makeSandbox(display.display);
    openTextWithFakeOpener(sandbox);
    execFileSync('mkdir', ['-p', join(sandbox.dir, 'picked')]);
    writeFileSync(file('notes.txt'), 'shed: 2 m by 3 m\n');
    writeFileSync(file('photo.bin'), Buffer.alloc(8 * MIB, 7));
    writeFileSync(file('huge.bin'), '');
    truncateSync(file('huge.bin'), 26 * MIB); // sparse: over the 25 MiB limit without filling the disk
    writeFileSync(file('plan.txt'), 'posts, boards, roof\n');
    writeFileSync(file('setup.sh'), `#!/bin/sh\ntouch '${join(sandbox.dir, 'ran')}'\n`);
    // No session bus: showing a file in its folder takes the opener's road, which the sandbox records.
    s = await startSession(sandbox, { NIVORA_E2E_COPY_PACE_MS: PACE_MS, DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(sandbox.dir, 'no-bus')}` });
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    db = join(sandbox.data, 'nivora.db');
    folder = join(sandbox.data, 'attachments');
    ids = await drive(s, SEED);
    await openPanel();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('copies a picked file into the folder and records it', async () => {
    await pick(file('notes.txt'));
    const [row] = await eventually(() => (rows().length === 1 ? rows() : null), 'the attachment row', 30000);
    assert.deepEqual({ name: row.name, size: row.size, gone: row.gone }, { name: 'notes.txt', size: 17, gone: 0 });
    assert.equal(row.path, join(folder, `${row.id}-notes.txt`));
    assert.equal(readFileSync(row.path, 'utf8'), 'shed: 2 m by 3 m\n');
    assert.deepEqual(stored(), [`${row.id}-notes.txt`]);
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [`#sec-files [data-file-id="${row.id}"]`]), 'the file in the section');
  });

  it('refuses a file over the limit without a copy or a toast', async () => {
    const before = stored();
    await pick(file('huge.bin'));
    await eventually(() => s.exec('return document.querySelector("#sec-files").textContent.includes("Couldn’t attach huge.bin")'), 'the too-large line', 30000);
    assert.equal(rows().length, 1);
    assert.deepEqual(stored(), before);
    assert.deepEqual((await toasts()).filter((t) => t.includes('Couldn’t add')), []);
  });

  it('shows a running copy and cancels it, leaving neither file nor row', async () => {
    const before = stored();
    const shown = await pickSlowFile();
    assert.match(shown.name, /photo\.bin/);
    // The next add clears the earlier too-large line.
    assert.equal(await s.exec('return document.querySelector("#sec-files").textContent.includes("huge.bin")'), false);
    await showUpload();
    await s.screenshot('attachments-upload-light.png');
    await cancelUpload();
    // The host's copy stops: no part file stays behind and nothing is recorded.
    await eventually(() => stored().join() === before.join(), 'the folder as it was', 30000);
    assert.deepEqual(rows().map((r) => r.name), ['notes.txt']);
    assert.deepEqual((await toasts()).filter((t) => t.includes('Couldn’t')), []);
  });

  it('takes a file dragged in from another program', async () => {
    const source = spawn(dragSource, [file('plan.txt')], { env: { ...process.env, DISPLAY: display.display }, stdio: ['ignore', 'pipe', 'inherit'] });
    try {
      await new Promise((ok, fail) => {
        source.stdout.on('data', (chunk) => String(chunk).includes('ready') && ok());
        source.once('exit', () => fail(new Error('the drag source did not start')));
      });
      const points = async () => {
        const [win] = xdotool(display.display, ['search', '--onlyvisible', '--name', '^drag-source$']).split('\n').filter(Boolean);
        xdotool(display.display, ['windowactivate', '--sync', win]);
        const shell = Object.fromEntries(xdotool(display.display, ['getwindowgeometry', '--shell', win]).split('\n').filter(Boolean).map((l) => l.split('=')));
        const from = { x: Number(shell.X) + Math.round(Number(shell.WIDTH) / 2), y: Number(shell.Y) + Math.round(Number(shell.HEIGHT) / 2) };
        return { from, to: await screenPoint(s, display.display, '#sec-files', { fx: 0.5, fy: 0.5 }) };
      };
      const dropped = () => rows().find((r) => r.name === 'plan.txt');
      const row = await dragUntil(display.display, points, dropped, 'the dropped file recorded', { ms: 20000 });
      assert.equal(row.path, join(folder, `${row.id}-plan.txt`));
      assert.equal(readFileSync(row.path, 'utf8'), 'posts, boards, roof\n');
      // The drop highlight goes once the drop is taken.
      await eventually(() => s.exec('return document.querySelector("#sec-files.is-drop-target") === null'), 'the highlight cleared');
    } finally {
      source.kill();
    }
  });

  it('opens a file with its default handler', async () => {
    const notes = rows().find((r) => r.name === 'notes.txt');
    await fileMenu(notes.id, 'open');
    await eventually(() => sandbox.opened().some((u) => u.replace(/^file:\/\//, '') === notes.path), 'the file handed to the opener', 20000);
  });

  it('shows a script in its folder instead of running it', async () => {
    await pick(file('setup.sh'));
    const script = await eventually(() => rows().find((r) => r.name === 'setup.sh'), 'the script recorded', 30000);
    await fileMenu(script.id, 'open');
    await eventually(() => sandbox.opened().some((u) => u.replace(/^file:\/\//, '').replace(/\/$/, '') === folder), 'the folder handed to the opener', 20000);
    assert.equal(sandbox.opened().some((u) => u.includes('setup.sh')), false);
    assert.equal(existsSync(join(sandbox.dir, 'ran')), false);
  });

  it('removes a file: the row is tombstoned at once, the copy goes once the undo time has passed', async () => {
    const notes = rows().find((r) => r.name === 'notes.txt');
    await fileMenu(notes.id, 'remove');
    await eventually(() => rows().find((r) => r.id === notes.id)?.gone === 1, 'the tombstone', 20000);
    // Undo is still possible: the copy and its path stay for now.
    assert.ok(existsSync(notes.path));
    assert.equal(rows().find((r) => r.id === notes.id).path, notes.path);
    await eventually(() => !existsSync(notes.path), 'the copy deleted after the undo time', 30000);
    await eventually(() => rows().find((r) => r.id === notes.id)?.path === null, 'the local path forgotten', 20000);
    assert.equal(rows().find((r) => r.id === notes.id).gone, 1);
    assert.deepEqual(stored(), rows().filter((r) => !r.gone).map((r) => `${r.id}-${r.name}`).sort());
  });

  it('draws a running copy dark and in Arabic', async () => {
    const shells = [
      [{ mode: 'dark' }, 'document.documentElement.dataset.mode === "dark" && document.querySelector("#root nav.sidenav") !== null', 'attachments-upload-dark.png'],
      [{ mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector("#root nav.sidenav") !== null', 'attachments-upload-ar.png'],
    ];
    for (const [prefs, ready, name] of shells) {
      await reloadWithPrefs(s, prefs, ready, name);
      await openPanel();
      await pickSlowFile();
      await showUpload();
      await s.screenshot(name);
      await cancelUpload();
    }
    assert.equal(rows().filter((r) => r.name === 'photo.bin').length, 0);
  });
});
