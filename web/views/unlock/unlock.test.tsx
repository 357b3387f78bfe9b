// @vitest-environment jsdom
// The unlock form through the real lock controller: any "unlockDialog" control
// opens it, wrong PINs say how many tries are left, the right one unlocks.
import { webcrypto } from 'node:crypto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { createPinKit, type PinCrypto } from '../../lock/pin-kit';
import { lockOf } from '../settings/security/lock-hooks';
import { CompactUnlockDialog } from './SmallUnlockDialog';
import { UnlockOverlayHost } from './UnlockOverlayHost';

afterEach(cleanup);

async function lockedApp() {
  const app = bareApp();
  const lock = lockOf(app);
  const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
  if (kit === null) throw new Error('WebCrypto is missing');
  lock.attachPinKit(kit);
  expect(await lock.setPin('2468')).toBe('set');
  await lock.lockNow();
  render(<AppRoot container={app}><button type="button" data-act="unlockDialog"><span>Unlock</span></button><UnlockOverlayHost /></AppRoot>);
  return app;
}

const pinField = () => document.querySelector<HTMLInputElement>('input[data-pin="unlock"]');

async function submit(pin: string) {
  const field = pinField();
  if (!field) throw new Error('no PIN field');
  fireEvent.change(field, { target: { value: pin } });
  await act(async () => {
    fireEvent.click(document.querySelector('[data-act="confirmUnlock"]') as HTMLElement);
  });
}

describe('unlock dialog', () => {
  it('opens from a control with the act, counts wrong PINs, and unlocks with the right one', async () => {
    const app = await lockedApp();
    expect(pinField()).toBeNull();
    fireEvent.click(screen.getByText('Unlock'));
    expect(pinField()).not.toBeNull();
    await submit('1111');
    await waitFor(() => expect(screen.getByText('That PIN is incorrect.')).toBeTruthy(), { timeout: 20_000 });
    await submit('1111');
    await waitFor(() => expect(screen.getByText(/3 tries left/)).toBeTruthy(), { timeout: 20_000 });
    await submit('٢٤٦٨');
    await waitFor(() => expect(lockOf(app).get().unlocked).toBe(true), { timeout: 20_000 });
    expect(pinField()).toBeNull();
  });
});

describe('small unlock dialog', () => {
  it('keeps the text after a wrong PIN, says the tries left, and hands over after the right one', async () => {
    const app = await lockedApp();
    const done: string[] = [];
    render(<AppRoot container={app}><CompactUnlockDialog onClose={() => done.push('closed')} onUnlocked={() => done.push('unlocked')} /></AppRoot>);
    await submit('1111');
    await waitFor(() => expect(screen.getByText('Wrong PIN. 4 tries left before a short wait.')).toBeTruthy(), { timeout: 20_000 });
    expect(pinField()?.value).toBe('1111');
    await submit('2468');
    await waitFor(() => expect(done).toEqual(['unlocked']), { timeout: 20_000 });
    expect(lockOf(app).get().unlocked).toBe(true);
  });
});
