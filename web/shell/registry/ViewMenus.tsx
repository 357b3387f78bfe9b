// The menus and popovers of the view on screen, from the registry: mounted
// while their view shows, each in its own suspense boundary.
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { componentRegistry, RegistrySlot, type ComponentRegistry, type ViewMember } from './component-registry';

// Only members that take no props: the other views draw their menus
// themselves, with the handlers they pass in.
const menusOf: Readonly<Record<string, readonly ViewMember[]>> = {
  calendar: ['CalendarMenus', 'DayAdd'],
};

export function ViewMenus({ registry = componentRegistry }: { readonly registry?: ComponentRegistry }) {
  const app = useApp();
  const view = String(useUiState(app).route.view);
  return (
    <>
      {(menusOf[view] ?? []).map((name) => {
        const member = registry.views[name];
        return member ? <RegistrySlot key={name} member={member} /> : null;
      })}
    </>
  );
}
