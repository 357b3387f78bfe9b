// A nivora:// link opened through the desktop reaches the running program:
// the run command's .desktop entry is installed in the sandbox's private XDG
// tree, `gio open` starts a second process through it, and that process hands
// the link over; the main window opens the list. A link that the gate refuses
// changes nothing and leaves the program running.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { REGISTER_FAMILIES, binary, drive, eventually, hostsOn, killTree, makeSandbox, startDisplay, startSession } from './harness.mjs';

const root = join(import.meta.dirname, '..');
// The host's identifier, which names the entry; the host never runs as e2e, so its scheme is "nivora".
const IDENTIFIER = 'io.nivora.desktop';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const route = (s) => drive(s, 'return automation.app.router.path;');

describe('links from the desktop', () => {
  it('gio open nivora://lists/<id> opens the list in the running program', async () => {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox);
    try {
      await eventually(() => drive(s, 'return automation.label === "main";').catch(() => false), 'main to boot');
      const listId = await drive(s, `${REGISTER_FAMILIES}
        const list = await app.commands.run('list.create', { name: 'Groceries' });
        if (!list.ok) throw new Error('list.create failed');
        return list.result.consequences.listId;`);
      execFileSync('bash', [join(root, 'scripts/desktop-entry.sh'), binary, IDENTIFIER, 'nivora'], { env: sandbox.env });
      const entry = readFileSync(join(sandbox.env.XDG_DATA_HOME, 'applications', `${IDENTIFIER}.desktop`), 'utf8');
      assert.match(entry, /^Exec=".+nivora-e2e" %u$/m);
      assert.match(entry, /^MimeType=x-scheme-handler\/nivora;$/m);
      const handler = execFileSync('gio', ['mime', 'x-scheme-handler/nivora'], { env: sandbox.env, encoding: 'utf8' });
      assert.match(handler, new RegExp(`${IDENTIFIER}\\.desktop`));

      execFileSync('gio', ['open', 'nivora://lists/..'], { env: sandbox.env });
      execFileSync('gio', ['open', `nivora://lists/${listId}`], { env: sandbox.env });
      await eventually(async () => (await route(s)) === `/workspace/lists/${listId}`, 'the list route', 15000);
      // One host: the second starts handed over and ended.
      await sleep(300);
      assert.equal(hostsOn(sandbox.data).length, 1);
    } finally {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
  });

  it('a link given at launch opens its view once main has booted', async () => {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox, {}, ['nivora://lists/from-launch']);
    try {
      await eventually(async () => (await route(s).catch(() => null)) === '/workspace/lists/from-launch', 'the list route', 15000);
    } finally {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
  });
});
