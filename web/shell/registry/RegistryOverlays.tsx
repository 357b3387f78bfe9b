// The registry's overlays: mounted once the first overlay of this window has
// opened, then kept, so a window that never opens one never loads their code.
import { useEffect, useState } from 'react';
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { componentRegistry, RegistrySlot, type ComponentRegistry } from './component-registry';

export function RegistryOverlays({ registry = componentRegistry }: { readonly registry?: ComponentRegistry }) {
  const app = useApp();
  const opened = useUiState(app).overlay !== null;
  const [mounted, setMounted] = useState(opened);
  useEffect(() => {
    if (opened) setMounted(true);
  }, [opened]);
  if (!mounted && !opened) return null;
  return (
    <>
      {Object.entries(registry.overlays).map(([name, member]) => (member ? <RegistrySlot key={name} member={member} /> : null))}
    </>
  );
}
