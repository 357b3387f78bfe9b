// The quick-add syntax help, beside the help button that asked for it.
import { useApp } from '../../app/AppRoot';
import { Popover } from '../../ui/kit/Popover';
import { QuickAddHelpPanel } from '../../ui/kit/QuickAddField';
import { useUiState } from '../../ui/shell/app-hooks';

export function qaHelpOverlayOf(overlay: unknown): { readonly anchor: string } | null {
  const o = overlay as { type?: unknown; anchor?: unknown } | null;
  if (!o || o.type !== 'qaHelp') return null;
  return { anchor: typeof o.anchor === 'string' && o.anchor !== '' ? o.anchor : 'anchor-qahelp' };
}

export function QuickAddHelpPopover() {
  const app = useApp();
  const ui = useUiState(app);
  const help = qaHelpOverlayOf(ui.overlay);
  if (help === null) return null;
  return (
    <Popover anchor={help.anchor} align="end" variant="bare" kind="popover" onClose={() => {
      if (qaHelpOverlayOf(app.ui.get().overlay) !== null) app.ui.patch({ overlay: null });
    }}>
      <QuickAddHelpPanel />
    </Popover>
  );
}
