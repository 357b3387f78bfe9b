// Menus as a person drives them: the editor's actions menu by arrows,
// Home/End and typeahead to "Move to…", the account menu by ArrowDown to
// About, the date format saved (and retried when storage refuses), the
// "Saved" status, and the host's menu window answering the main window.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, invoke, makeSandbox, press, reloadWithPrefs, startDisplay, startSession,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ESCAPE = '\uE00C';
const ENTER = '\uE007';
const DOWN = '\uE015';
const UP = '\uE013';
const HOME = '\uE011';
const END = '\uE010';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const parse = automation.parseQuickAdd('Call the plumber', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
  if (!task.ok) throw new Error('the task did not commit');
  return { list: listId, task: task.result.consequences.taskId };`;

const focusedText = (s) => s.exec('return document.activeElement?.closest("[role^=menuitem]")?.textContent ?? null');
/** A menu is open for the anchor: the anchor says so and a menu is drawn (a closing one may linger a moment). */
const menuOpen = (s, anchorId) => s.exec(`return document.getElementById(arguments[0])?.getAttribute('aria-expanded') === 'true'
  && document.querySelector('[role=menu]') !== null`, [anchorId]);
const overlay = (s) => drive(s, 'return automation.app.ui.get().overlay;');

describe('menus in the main window', () => {
  let sandbox;
  let s;
  let ids;

  async function openTask() {
    await drive(s, 'automation.app.router.navigate({ view: "workspace", list: args[0] }); automation.app.router.openTask(args[1]);', [ids.list, ids.task]);
    await eventually(() => s.exec('return document.getElementById("anchor-editor-more") !== null'), 'the editor with its more button', 30000);
  }

  /** Clicks until the menu is there: a click lost to a busy page is clicked again, as a person would. */
  async function openByClick(anchorId) {
    await eventually(async () => {
      if (await menuOpen(s, anchorId)) return true;
      await s.click(`#${anchorId}`);
      return eventually(() => menuOpen(s, anchorId), 'the menu', 3000).catch(() => null);
    }, `the menu of #${anchorId}`, 30000);
  }

  /** Focuses the anchor and presses ArrowDown until its menu is open. */
  async function menuByKey(anchorId) {
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [anchorId]), `#${anchorId}`, 30000);
    await eventually(async () => {
      if (await menuOpen(s, anchorId)) return true;
      await s.exec('document.getElementById(arguments[0]).focus()', [anchorId]);
      await press(s, DOWN);
      return eventually(() => menuOpen(s, anchorId), 'the menu', 3000).catch(() => null);
    }, `the menu of #${anchorId} by ArrowDown`, 30000);
  }
  const accountByKey = () => menuByKey('anchor-account');
  const dateMenuByKey = () => menuByKey('anc-cfg-date');

  async function closeMenu() {
    await eventually(async () => {
      if (!(await s.exec('return document.querySelector("[aria-expanded=true][aria-haspopup=menu]") !== null'))) return true;
      await press(s, ESCAPE);
      return null;
    }, 'the menu closed');
  }

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, SEED);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('moves through the editor menu by arrows, Home, End and typeahead, and "Move to…" leaves its dialog', async () => {
    await openTask();
    await openByClick('anchor-editor-more');
    await eventually(async () => (await focusedText(s))?.includes('Duplicate') ?? null, 'the first row focused');
    // The menu ends with the sticky note, after "Delete task".
    await press(s, UP);
    assert.match(await focusedText(s), /Stick to the screen/);
    await press(s, HOME);
    assert.match(await focusedText(s), /Duplicate/);
    await press(s, END);
    assert.match(await focusedText(s), /Stick to the screen/);
    await press(s, 'm');
    await eventually(async () => (await focusedText(s))?.includes('Move to') ?? null, 'typeahead on "Move to…"');
    await s.screenshot('menus-editor-light.png');
    await press(s, ENTER);
    await eventually(async () => (await overlay(s))?.type === 'move' || null, 'the move dialog', 15000);
    await press(s, ESCAPE);
    await eventually(async () => (await overlay(s)) === null || null, 'the dialog closed');
  });

  it('opens the account menu by ArrowDown, Escape gives the focus back, About opens by typeahead', async () => {
    await accountByKey();
    await eventually(() => s.exec('return document.querySelector("[role=menu] .acct-head")?.textContent ?? null')
      .then((text) => (text?.includes('Not signed in') ? text : null)), 'the account header');
    await s.screenshot('menus-account-light.png');
    await press(s, ESCAPE);
    await eventually(() => s.exec('return document.activeElement?.id === "anchor-account"'), 'the focus back on the account button');
    await accountByKey();
    await press(s, 'a');
    await eventually(async () => (await focusedText(s))?.includes('About') ?? null, 'typeahead on About');
    await press(s, ENTER);
    await eventually(() => drive(s, 'const r = automation.app.router.current; return r.view === "settings" && r.section === "about";'), 'the about page');
  });

  it('saves a date format chosen by keys, shows "Saved", and retries when storage refuses', async () => {
    await drive(s, 'automation.app.router.openSettings("language");');
    await dateMenuByKey();
    await s.screenshot('menus-date-light.png');
    await press(s, END);
    assert.match(await focusedText(s), /Written out/);
    await press(s, ENTER);
    await eventually(() => s.exec('return localStorage.getItem("nivora.pref.dateFormat") === JSON.stringify("text")'), 'the format stored');
    await eventually(() => s.exec('return document.querySelector(".save-status")?.textContent ?? null'), 'the Saved status');
    // Storage refuses the next write: the menu closes, the error offers a retry of the same write.
    await s.exec(`const real = Storage.prototype.setItem;
      globalThis.__restoreStorage = () => { Storage.prototype.setItem = real; };
      Storage.prototype.setItem = function (k, v) { if (String(k).includes('dateFormat')) throw new DOMException('full', 'QuotaExceededError'); return real.call(this, k, v); };`);
    await dateMenuByKey();
    await press(s, HOME);
    await press(s, DOWN);
    assert.match(await focusedText(s), /Day/);
    await press(s, ENTER);
    await eventually(() => s.exec('return [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Couldn’t save"))'), '"Couldn’t save"');
    assert.equal(await s.exec('return localStorage.getItem("nivora.pref.dateFormat")'), JSON.stringify('text'));
    await s.exec('globalThis.__restoreStorage()');
    await eventually(async () => {
      if (await s.exec('return localStorage.getItem("nivora.pref.dateFormat") === JSON.stringify("dmy")')) return true;
      await s.exec(`[...document.querySelectorAll('.toast')].find((t) => t.textContent.includes('Couldn’t save'))
        ?.querySelector('button')?.click()`);
      return null;
    }, 'the retried write stored');
  });

  it('draws the three menus dark and in Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'dark' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined');
      if (tag === 'ar') assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
      await openTask();
      await openByClick('anchor-editor-more');
      await s.screenshot(`menus-editor-${tag}.png`);
      await closeMenu();
      await accountByKey();
      await s.screenshot(`menus-account-${tag}.png`);
      await closeMenu();
      await drive(s, 'automation.app.router.openSettings("language");');
      await dateMenuByKey();
      await s.screenshot(`menus-date-${tag}.png`);
      await closeMenu();
    }
  });

  it('opens the sign-in dialog from the account menu and draws its steps light, dark and in Arabic', async () => {
    const dialogShows = (text) => eventually(() => s.exec('return document.querySelector("[role=dialog] .auth-body")?.closest("[role=dialog]")?.textContent ?? null')
      .then((t) => (t?.includes(text) ? t : null)), `the sign-in dialog with ${text}`, 30000);
    for (const [prefs, tag, title, code] of [
      [{ mode: 'light', language: 'en' }, 'light', 'Sign in to', 'Verify'],
      [{ mode: 'dark', language: 'en' }, 'dark', 'Sign in to', 'Verify'],
      [{ mode: 'light', language: 'ar' }, 'ar', 'تسجيل الدخول إلى', 'تحقّق'],
    ]) {
      await reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined');
      await accountByKey();
      await eventually(async () => (await focusedText(s)) !== null || null, 'a focused menu item');
      await press(s, ENTER);
      await eventually(async () => (await overlay(s))?.type === 'signIn' || null, 'the sign-in overlay');
      await dialogShows(title);
      await s.screenshot(`signin-password-${tag}.png`);
      await drive(s, 'automation.app.ui.patch({ overlay: { type: "signIn", src: "online", step: "twoStep" } });');
      await dialogShows(code);
      await s.screenshot(`signin-twostep-${tag}.png`);
      await press(s, ESCAPE);
      await eventually(async () => (await overlay(s)) === null || null, 'the dialog closed');
    }
  });

  it('the host opens its hidden menu window for the main window and reports the owner\'s close as "dispose"', async () => {
    const req = {
      requestId: 'main:e2e:1', owner: 'main', anchor: { x: 10, y: 10, width: 20, height: 20 }, width: 200, height: 120, dir: 'ltr',
      payload: { requestId: 'main:e2e:1', locale: 'en', dir: 'ltr', theme: 'simple', mode: 'light', entries: [{ kind: 'item', label: 'One' }] },
    };
    assert.deepEqual(await invoke(s, 'popup_surface_open', { req: { ...req, owner: 'task-1' } }), {
      error: { code: 'invalidArgument', message: 'popup_surface_open: the request owner is not the calling window' },
    });
    await s.exec(`globalThis.__closed = [];
      globalThis.__NIVORA_IPC__.listen('popup:surface-closed', (p) => globalThis.__closed.push(p));`);
    assert.deepEqual(await invoke(s, 'popup_surface_open', { req }), { value: true });
    const handles = await s.handles();
    assert.ok(handles.length >= 2, 'a second (menu) window exists');
    assert.deepEqual(await invoke(s, 'popup_surface_close', { requestId: 'main:e2e:1' }), { value: null });
    await eventually(() => s.exec('return globalThis.__closed.find((p) => p.requestId === "main:e2e:1") ?? null'), 'the close event')
      .then((p) => assert.deepEqual(p, { requestId: 'main:e2e:1', reason: 'dispose', selection: null }));
  });
});
