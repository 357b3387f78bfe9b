// Menus, dialogs, sheets and pickers of the widget kit in the real WebKit:
// screenshots in three looks and both directions, and the keyboard rules a
// person relies on (Tab stays in a dialog, Escape takes the tip first, the
// calendar moves by keys, a popover from a dialog shows above it).
// Needs the nivora-e2e binary (built with the e2e web UI).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { eventually, makeSandbox, startDisplay, startSession } from './harness.mjs';

const KEY = { Tab: '\uE004', Escape: '\uE00C', Enter: '\uE007', PageDown: '\uE00F', ArrowRight: '\uE014', ArrowDown: '\uE015', Shift: '\uE008' };

let display;
let sandbox;
let s;
before(async () => {
  display = await startDisplay();
  sandbox = makeSandbox(display.display);
  s = await startSession(sandbox, { LANG: 'C', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' });
});
after(async () => {
  await s.stop();
  sandbox.remove();
  await display.stop();
});

const open = async (query) => {
  await s.call('POST', `/session/${s.id}/url`, { url: `nivora-app://localhost/gallery.html?kit=layers&${query}` });
  await eventually(
    () => s.exec('return document.readyState === "complete" && document.querySelector("#gal-overlays") !== null').catch(() => false),
    `the layer gallery (${query})`,
  );
};

/** Clicks as a person would, once the element is scrolled to the middle of the long page. */
async function tap(css) {
  await s.exec('document.querySelector(arguments[0]).scrollIntoView({ block: "center" });', [css]);
  await s.click(css);
}

/** Presses keys one after another, as a keyboard would. */
async function press(...keys) {
  const actions = keys.flatMap((k) => [{ type: 'keyDown', value: k }, { type: 'keyUp', value: k }]);
  await s.call('POST', `/session/${s.id}/actions`, { actions: [{ type: 'key', id: 'kb', actions }] });
  await s.call('DELETE', `/session/${s.id}/actions`);
}


async function shiftTab() {
  await s.call('POST', `/session/${s.id}/actions`, { actions: [{ type: 'key', id: 'kb', actions: [
    { type: 'keyDown', value: KEY.Shift }, { type: 'keyDown', value: KEY.Tab }, { type: 'keyUp', value: KEY.Tab }, { type: 'keyUp', value: KEY.Shift }] }] });
  await s.call('DELETE', `/session/${s.id}/actions`);
}

const modal = () => s.exec('const m = document.querySelector("[aria-modal=true]"); return m ? m.getAttribute("role") : null;');
const activeInModal = () => s.exec('const m = document.querySelector("[aria-modal=true]"); return Boolean(m && m.contains(document.activeElement));');
const focusedDate = () => s.exec('return document.activeElement.dataset.date ?? null;');

describe('the layer gallery', () => {
  const looks = [
    ['simple-light-ltr', 'theme=simple&mode=light&lang=en'],
    ['simple-dark-rtl', 'theme=simple&mode=dark&lang=ar'],
    ['night-ltr', 'theme=night&mode=dark&lang=en'],
  ];
  for (const [name, query] of looks) {
    it(`paints menus, pickers and an open dialog with its calendar in ${name}`, async () => {
      await open(query);
      await s.screenshot(`kit-layers-${name}.png`);
      await tap('#gal-open-dialog');
      await eventually(() => modal().then((r) => r === 'dialog'), 'the dialog');
      await tap('#gal-dlg-date');
      await eventually(() => s.exec('return document.getElementById("gal-dlg-date-pop") !== null'), 'the calendar popover');
      await s.screenshot(`kit-dialog-${name}.png`);
      await press(KEY.Escape);
      await press(KEY.Escape);
      await eventually(() => modal().then((r) => r === null), 'the dialog closed');
    });
  }

  const layers = [['menu', 'menu'], ['confirm', 'alertdialog'], ['busy', 'alertdialog'], ['sheet', 'dialog'], ['panel', 'dialog']];
  for (const [id, role] of layers) {
    it(`paints the open ${id} in light and Arabic dark`, async () => {
      for (const [look, query] of [['light', 'theme=simple&mode=light&lang=en'], ['dark-rtl', 'theme=desert&mode=dark&lang=ar']]) {
        await open(query);
        await tap(`#gal-open-${id}`);
        const probe = id === 'menu' ? 'return document.querySelector(".popover [role=menu]") !== null' : `return document.querySelector("[aria-modal=true]")?.getAttribute("role") === "${role}"`;
        await eventually(() => s.exec(probe), `the ${id}`);
        await s.screenshot(`kit-${id}-${look}.png`);
      }
    });
  }
});

describe('the keyboard in the layers', () => {
  it('keeps Tab inside an open dialog, both ways', async () => {
    await open('theme=simple&mode=light&lang=en');
    await tap('#gal-open-dialog');
    await eventually(activeInModal, 'focus in the dialog');
    for (let i = 0; i < 9; i++) {
      await press(KEY.Tab);
      assert.equal(await activeInModal(), true, `after Tab ${i + 1}`);
    }
    await shiftTab();
    assert.equal(await activeInModal(), true, 'after Shift+Tab');
  });

  it('hides only the tip when Escape is pressed over an open dialog', async () => {
    await open('theme=simple&mode=light&lang=en');
    await tap('#gal-open-dialog');
    await eventually(() => modal().then((r) => r === 'dialog'), 'the dialog');
    // Back from the first field to the close button: a keyboard focus shows its tip.
    await eventually(activeInModal, 'focus in the dialog');
    await shiftTab();
    assert.equal(await s.exec('return document.activeElement.getAttribute("aria-label")'), 'Close');
    await eventually(() => s.exec('return document.querySelector(".tooltip") !== null'), 'the tip');
    await press(KEY.Escape);
    await eventually(() => s.exec('return document.querySelector(".tooltip") === null'), 'the tip gone');
    assert.equal(await modal(), 'dialog');
    await press(KEY.Escape);
    await eventually(() => modal().then((r) => r === null), 'the dialog closed by a second Escape');
  });

  it('moves the calendar popover by keys and picks with Enter', async () => {
    await open('theme=simple&mode=light&lang=en');
    await tap('#gal-date');
    await eventually(() => focusedDate().then((d) => d === '2026-03-18'), 'the value focused');
    await press(KEY.PageDown);
    assert.equal(await focusedDate(), '2026-04-18');
    await press(KEY.ArrowRight, KEY.ArrowDown);
    assert.equal(await focusedDate(), '2026-04-26');
    await s.screenshot('kit-calendar-keys.png');
    await press(KEY.Enter);
    await eventually(() => s.exec('return document.getElementById("gal-date-pop") === null'), 'the popover closed');
    assert.match(await s.exec('return document.getElementById("gal-date").getAttribute("aria-label")'), /26/);
    assert.equal(await s.exec('return document.activeElement.id'), 'gal-date');
  });

  it('shows a popover opened from a dialog above the dialog', async () => {
    await open('theme=simple&mode=light&lang=en');
    await tap('#gal-open-dialog');
    await eventually(() => modal().then((r) => r === 'dialog'), 'the dialog');
    await tap('#gal-dlg-select');
    await eventually(() => s.exec('return document.getElementById("gal-dlg-select-pop") !== null'), 'the select menu');
    const onTop = await s.exec(`const pop = document.getElementById('gal-dlg-select-pop');
      const r = pop.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return r.width > 0 && pop.contains(hit);`);
    assert.equal(onTop, true);
    assert.equal(await s.exec('return document.activeElement.getAttribute("aria-checked")'), 'true');
  });
});
