// A source's menu on the data-sources page. The online items act on the open
// store, whichever row carries the menu.
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { openSignOutDialog } from '../../accounts/sign-out/open-sign-out-dialog';
import { Menu } from '../../ui/kit/Menu';
import type { MenuEntry } from '../../ui/kit/menu-model';
import { Popover } from '../../ui/kit/Popover';
import { renamingOf } from './renaming';
import { sourceAnchor } from './SourceRow';
import { syncFromPage } from './SyncGroup';
import { useSourceName } from './use-sources';

/** The items of a source's menu; this device has none. */
export function sourceMenuItems(kind: DataSource['kind']): MenuEntry[] {
  if (kind === 'online') {
    return [
      { label: 'sync.now', icon: 'sync.syncing', act: 'srcMenu', arg: 'syncNow' },
      { label: 'src.resync.btn', icon: 'act.retry', act: 'srcMenu', arg: 'resync' },
      '-',
      { label: 'acct.signOut', icon: 'acct.signOut', act: 'srcMenu', arg: 'signOut' },
    ];
  }
  if (kind !== 'server') return [];
  return [
    { label: 'common.rename', icon: 'act.edit', hint: 'F2', act: 'srcMenu', arg: 'rename' },
    { label: 'src.editAddress', icon: 'act.link', act: 'srcMenu', arg: 'address' },
    '-',
    { label: 'src.remove.menu', icon: 'act.delete', danger: true, act: 'srcMenu', arg: 'remove' },
  ];
}

export function SourceMenu({ source }: { readonly source: DataSource }) {
  const app = useApp();
  const { tt } = useI18n();
  const nameOf = useSourceName();
  const close = () => app.ui.patch({ overlay: null });
  const choose = (arg: unknown) => {
    if (arg === 'remove') app.ui.patch({ overlay: { type: 'removeServer', arg: source.id } });
    if (arg === 'address') app.ui.patch({ overlay: { type: 'addServer', arg: source.id } });
    if (arg === 'resync') app.ui.patch({ overlay: { type: 'resync' } });
    if (arg === 'syncNow') syncFromPage(app);
    if (arg === 'signOut') void openSignOutDialog(app);
    // After the menu has handed focus back to its button, so the name field keeps it.
    if (arg === 'rename') requestAnimationFrame(() => renamingOf(app).patch({ renaming: source.id }));
  };
  return (
    <Popover anchor={sourceAnchor(source.id)} align="end" kind="menu" variant="bare" onClose={close}>
      <Menu items={sourceMenuItems(source.kind)} labelText={tt('src.moreNamed', { name: nameOf(source) })} onSelect={(item) => {
        close();
        choose(item.arg);
      }} />
    </Popover>
  );
}
