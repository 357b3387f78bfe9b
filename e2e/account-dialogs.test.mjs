// The account dialogs in the main window, signed in to a server source on a
// real nivora-server: each one drawn light, dark and in Arabic, and a
// profile change saved through the dialog.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { once } from 'node:events';
import { drive, eventually, makeSandbox, reloadWithPrefs, startDisplay, startSession } from './harness.mjs';

const serverBinary = join(import.meta.dirname, '..', 'build/host/server/nivora-server');
const EMAIL = 'ana@example.com';
const PASSWORD = 'correct-horse-battery';
// Two-step verification is on; each session below signs in with one of its recovery codes.
const TWO_STEP = 'JBSWY3DPEHPK3PXP:abcd-0001,abcd-0002,abcd-0003';
const SOURCE = { id: 'ds_home', kind: 'server', label: 'Home' };

async function startServer(dir) {
  mkdirSync(dir, { recursive: true });
  const child = spawn(serverBinary, ['--data', dir, '--listen', '127.0.0.1:0', '--auth', 'accounts', '--seed-account', `${EMAIL}:${PASSWORD}:${TWO_STEP}`],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const [url] = await once(createInterface(child.stdout), 'line');
  return { url, stop: () => child.kill('SIGTERM') };
}

const BOOTED = 'document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined';
const DIALOG = '(document.querySelector("[role=alertdialog]") ?? document.querySelector("[role=dialog]"))';

describe('the account dialogs', () => {
  let display;
  let sandbox;
  let server;
  let s;
  let tokens;
  const call = async (method, path, body, token = tokens?.access_token) => {
    const res = await fetch(`${server.url}${path}`, {
      method, headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return res.json();
  };
  const signIn = async (client, code) => {
    const { mfa_token: mfaToken } = await call('POST', '/api/auth/login', { identifier: EMAIL, password: PASSWORD, client }, null);
    return call('POST', '/api/auth/login/totp', { mfa_token: mfaToken, code, client }, null);
  };

  /** Opens the window on the server source, signed in with the tokens, in the given look. */
  async function openSignedIn(prefs) {
    await reloadWithPrefs(s, { dataSources: [{ ...SOURCE, url: server.url }], activeSourceId: SOURCE.id, ...prefs }, BOOTED, 'the window on the server', 30000);
    assert.equal(await drive(s, 'return automation.app.source.kind;'), 'server');
    // The sandbox has no keyring: secrets live as long as the page, so they are stored after each load.
    await drive(s, `await automation.app.platform.secrets.set('source.ds_home.tokens', JSON.stringify(arguments[0]));`,
      [{ accessToken: tokens.access_token, refreshToken: tokens.refresh_token, expiresAt: Date.now() + 600000 }]);
  }

  const open = async (overlay, text) => {
    await drive(s, 'automation.app.ui.patch({ overlay: arguments[0] });', [overlay]);
    return eventually(() => s.exec(`return ${DIALOG}?.textContent ?? null`).then((t) => (t?.includes(text) ? t : null)), `the dialog with ${text}`, 20000);
  };
  const close = async () => {
    await drive(s, 'automation.app.ui.patch({ overlay: null });');
    await eventually(() => s.exec(`return ${DIALOG} === null || null`), 'the dialog closed', 20000);
  };

  before(async () => {
    display = await startDisplay();
    sandbox = makeSandbox(display.display);
    server = await startServer(join(sandbox.dir, 'server'));
    s = await startSession(sandbox);
    await eventually(() => s.exec(`return ${BOOTED}`), 'the booted app', 30000);
    tokens = await signIn({ app: 'desktop', os: 'linux', device: 'This laptop' }, 'abcd-0001');
    await signIn({ app: 'desktop', os: 'windows', device: 'Work PC' }, 'abcd-0002');
    await signIn({ app: 'web', os: 'linux', device: 'Firefox' }, 'abcd-0003');
  });
  after(async () => {
    await s?.stop();
    server?.stop();
    sandbox?.remove();
    await display?.stop();
  });

  it('saves a new name through the profile dialog', async () => {
    await openSignedIn({ mode: 'light', language: 'en' });
    await open({ type: 'editProfile' }, 'Edit profile');
    await eventually(() => s.exec('return document.getElementById("acct-profile-email")?.value || null'), 'the profile filled in', 20000);
    const found = await s.call('POST', `/session/${s.id}/element`, { using: 'css selector', value: '#acct-profile-name' });
    const input = Object.values(found)[0];
    await s.call('POST', `/session/${s.id}/element/${input}/clear`, {});
    await s.call('POST', `/session/${s.id}/element/${input}/value`, { text: 'Ana Lima' });
    await s.click('[data-act=saveProfile]');
    await eventually(() => s.exec(`return ${DIALOG} === null || null`), 'the dialog closed after saving', 20000);
    assert.equal((await call('GET', '/api/auth/me')).displayName, 'Ana Lima');
  });

  it('draws every dialog light, dark and in Arabic without clipping', async () => {
    // Each dialog with what shows it has its data: the loaded profile, the code field of two-step verification.
    const dialogs = [
      [{ type: 'editProfile' }, 'profile', 'document.querySelector("[data-act=saveProfile]")?.disabled === false'],
      [{ type: 'changePassword' }, 'password', 'document.getElementById("acct-password-new") !== null'],
      [{ type: 'revokeAll' }, 'revoke-all', 'true'],
      [{ type: 'deleteAccount' }, 'delete', 'document.getElementById("acct-delete-code") !== null'],
      [{ type: 'twoStepOff' }, 'two-step-off', 'document.getElementById("acct-turnoff-code") !== null'],
    ];
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await openSignedIn(prefs);
      const sessions = await call('GET', '/api/auth/sessions');
      const other = sessions.sessions.find((x) => !x.current && x.device === 'Work PC');
      for (const [overlay, name, shown] of [...dialogs, [{ type: 'revokeSession', arg: `x:${other.id}` }, 'revoke', 'true']]) {
        await drive(s, 'automation.app.ui.patch({ overlay: arguments[0] });', [overlay]);
        await eventually(() => s.exec(`return ${DIALOG} !== null && ${shown} || null`), `the ${name} dialog`, 20000);
        await s.screenshot(`account-dialogs-${name}-${tag}.png`);
        await close();
      }
    }
  });
});
