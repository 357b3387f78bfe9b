// Icons by dotted name: an inline SVG drawn from the icon table.
import { icons, mirroredIcons, type IconName } from '../../assets/icons/icons';

export type IconSize = 'xs' | 'sm' | 'md' | 'lg' | 'xl';

type Markup = { readonly __html: string };

const markups = new Map<IconName, Markup>();

const isIconName = (name: string): name is IconName => Object.hasOwn(icons, name);

/** The markup object of a name, built once and shared by every render. */
export function iconMarkup(name: IconName): Markup {
  let markup = markups.get(name);
  if (!markup) {
    markup = Object.freeze({ __html: icons[name] });
    markups.set(name, markup);
  }
  return markup;
}

export type IconProps = { readonly name: string; readonly size?: IconSize; readonly cls?: string };

/** A decorative icon; the control that holds it carries the accessible name. */
export function Icon({ name, size, cls }: IconProps) {
  if (!isIconName(name)) return <span className="icon" data-missing={name} />;
  const className = ['icon', size ? `icon--${size}` : '', cls ?? ''].filter(Boolean).join(' ');
  return (
    <svg
      className={className}
      viewBox="0 0 24 24"
      aria-hidden="true"
      data-mirror={mirroredIcons.has(name) ? '' : undefined}
      // The table is our own static markup, never user input.
      dangerouslySetInnerHTML={iconMarkup(name)}
    />
  );
}
