// A window whose boot fails shows the fatal screen in a window a person can
// see, even after a hidden start; and only the end-to-end build carries the
// hook these tests drive windows through.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifacts, bootOutcome, eventually, makeSandbox, mappedWindows, reloadBooted, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

describe('a boot that fails', () => {
  it('shows the fatal screen in a window it makes visible', async () => {
    const sandbox = makeSandbox(display.display);
    // Hidden: nothing but the failure itself may bring the window up.
    const s = await startSession(sandbox, {}, ['--hidden']);
    try {
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
      await eventually(async () => (await mappedWindows(display.display)).length === 0, 'a clear screen');
      // A server source whose id no source may have, chosen as the active one.
      await s.exec(`localStorage.setItem('nivora.pref.dataSources', JSON.stringify([{ id: 'DS_BAD', kind: 'server', label: '', url: 'https://x.example' }]));
        localStorage.setItem('nivora.pref.activeSourceId', '"DS_BAD"');`);
      const outcome = await reloadBooted(s);
      assert.equal(outcome.crashed, true);
      const shown = await eventually(
        async () => (await mappedWindows(display.display)).find((w) => w.width === 1360 && w.height === 800),
        'the main window to be shown',
      );
      assert.ok(shown);
      assert.deepEqual(await s.exec(`return { visible: document.visibilityState,
        title: document.querySelector('[role="alert"] h1')?.textContent ?? null,
        reload: document.activeElement?.textContent ?? null,
        hook: globalThis.__NIVORA_AUTOMATION__ !== undefined };`),
      { visible: 'visible', title: 'Something went wrong', reload: 'Reload', hook: false });
      await s.screenshot('boot-failure.png');
    } finally {
      await s.stop();
      sandbox.remove();
    }
  });
});

describe('the automation hook', () => {
  const bundles = (folder) => readdirSync(join(folder, 'assets')).filter((f) => f.endsWith('.js')).map((f) => readFileSync(join(folder, 'assets', f), 'utf8'));
  it('is in the end-to-end build only', () => {
    const web = join(artifacts, '..');
    assert.equal(bundles(join(web, 'web-e2e')).some((text) => text.includes('__NIVORA_AUTOMATION__')), true);
    assert.equal(bundles(join(web, 'web')).some((text) => text.includes('__NIVORA_AUTOMATION__')), false);
  });
});
