// A server's menu on the data-sources page.
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { Menu } from '../../ui/kit/Menu';
import type { MenuEntry } from '../../ui/kit/menu-model';
import { Popover } from '../../ui/kit/Popover';
import { removableHere } from '../../sources/remove-server';
import { renamingOf } from './renaming';
import { sourceAnchor } from './SourceRow';

/** The items of a source's menu; the built-in sources have none here. */
export function sourceMenuItems(kind: DataSource['kind'], removable: boolean): MenuEntry[] {
  if (kind !== 'server') return [];
  const rename: MenuEntry = { label: 'common.rename', icon: 'act.edit', hint: 'F2', act: 'srcMenu', arg: 'rename' };
  if (!removable) return [rename];
  return [rename, '-', { label: 'src.remove.menu', icon: 'act.delete', danger: true, act: 'srcMenu', arg: 'remove' }];
}

export function SourceMenu({ source }: { readonly source: DataSource }) {
  const app = useApp();
  const { tt } = useI18n();
  const close = () => app.ui.patch({ overlay: null });
  return (
    <Popover anchor={sourceAnchor(source.id)} align="end" kind="menu" variant="bare" onClose={close}>
      <Menu items={sourceMenuItems(source.kind, removableHere(app.platform.storage, app.source.id, source))} labelText={tt('src.moreNamed', { name: source.label })} onSelect={(item) => {
        close();
        // After the menu has handed focus back to its button, so the name field keeps it.
        if (item.arg === 'remove') app.ui.patch({ overlay: { type: 'removeServer', arg: source.id } });
        if (item.arg === 'rename') requestAnimationFrame(() => renamingOf(app).patch({ renaming: source.id }));
      }} />
    </Popover>
  );
}
