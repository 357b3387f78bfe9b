// The list box and its options; the active option is named by aria-activedescendant.
import type { KeyboardEvent, ReactNode } from 'react';

export type ListBoxProps = {
  readonly id: string;
  readonly label: string;
  readonly multiselectable?: boolean;
  readonly activeId?: string | null;
  readonly focusable?: boolean;
  readonly onKeyDown?: (e: KeyboardEvent<HTMLDivElement>) => void;
  readonly children?: ReactNode;
};

export function ListBox(p: ListBoxProps) {
  return (
    <div id={p.id} className="listbox" role="listbox" aria-label={p.label} aria-multiselectable={p.multiselectable ? 'true' : undefined}
      aria-activedescendant={p.activeId ?? undefined} tabIndex={p.focusable ? 0 : undefined} onKeyDown={p.onKeyDown}>
      {p.children}
    </div>
  );
}

export type OptionProps = {
  readonly id: string;
  readonly selected?: boolean;
  readonly disabled?: boolean;
  readonly active?: boolean;
  readonly create?: boolean;
  readonly onSelect?: () => void;
  readonly children?: ReactNode;
};

export function Option(p: OptionProps) {
  const cls = ['option', p.active ? 'is-active' : '', p.create ? 'option--create' : ''].filter(Boolean).join(' ');
  return (
    // The list box owns the keys; options take pointer picks only.
    <div id={p.id} className={cls} role="option" aria-selected={p.create ? undefined : (p.selected ? 'true' : 'false')}
      aria-disabled={p.disabled ? 'true' : undefined}
      onMouseDown={(e) => e.preventDefault()} onClick={() => {
        if (!p.disabled) p.onSelect?.();
      }}>
      {p.children}
    </div>
  );
}
