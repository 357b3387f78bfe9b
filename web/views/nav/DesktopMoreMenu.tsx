// The workspace navigation's more button: one entry that opens the next-task
// sticky window; nothing where windows cannot be opened.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { IconButton } from '../../ui/kit/IconButton';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { openStickyFor } from '../workspace/workspace-app';

const ANCHOR = 'anchor-workspace-sticky';

export function DesktopMoreMenu() {
  const app = useApp();
  const { tt } = useI18n();
  const [open, setOpen] = useState(false);
  if (!app.platform.capabilities.windows) return null;
  return (
    <>
      <IconButton id={ANCHOR} icon="act.more" size="sm" label={tt('nav.workspace')} popup="menu" expanded={open} onClick={() => setOpen(!open)} />
      {open ? (
        <MoreMenu
          anchor={ANCHOR}
          label="nav.workspace"
          items={[{ label: 'win.sticky.showNext', act: 'next' }]}
          onSelect={() => {
            setOpen(false);
            void openStickyFor(app, null);
          }}
          onClose={() => setOpen(false)}
        />
      ) : null}
    </>
  );
}
