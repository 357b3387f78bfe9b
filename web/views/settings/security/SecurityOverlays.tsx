// The security dialogs and the automatic-lock menu, by the window's overlay.
import { useApp } from '../../../app/AppRoot';
import { useReadModelState, useUiState } from '../../../ui/shell/app-hooks';
import { AutoLockMenu } from './AutoLockMenu';
import { ForgotPinDialog } from './ForgotPinDialog';
import { PinDialog } from './PinDialog';
import { lockedItemsOf } from './security-model';

const modes = { pinSet: 'set', pinChange: 'change', pinRemove: 'remove', pinRemoveLock: 'removeLock' } as const;

export function SecurityOverlays() {
  const app = useApp();
  const overlay = useUiState(app).overlay as { type?: string; menu?: string; arg?: unknown } | null;
  const model = useReadModelState(app).model;
  if (!overlay) return null;
  if (overlay.type === 'menu' && overlay.menu === 'cfgAutoLock') return <AutoLockMenu />;
  const items = lockedItemsOf(model);
  if (overlay.type === 'pinForgot') return <ForgotPinDialog items={items} />;
  const mode = overlay.type !== undefined && Object.hasOwn(modes, overlay.type) ? modes[overlay.type as keyof typeof modes] : null;
  if (mode === null) return null;
  if (mode !== 'removeLock') return <PinDialog key={overlay.type} mode={mode} lockedCount={items.length} />;
  const id = typeof overlay.arg === 'string' && overlay.arg.startsWith('x:') ? overlay.arg.slice(2) : '';
  const item = items.find((i) => i.id === id);
  return item ? <PinDialog key={`x:${id}`} mode="removeLock" item={item} lockedCount={items.length} /> : null;
}
