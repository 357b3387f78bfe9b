// Chips with a searchable list ("field"), or the bare list with a search box ("picker").
import { useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { useAnnouncer } from '../interaction/announcer';
import { navKeyOf, isModifiedOrComposing } from '../interaction/nav-keys';
import { useDirection } from '../overlay/direction';
import type { OverlayStack } from '../overlay/overlay-stack';
import { Icon } from '../icon';
import { protoStyle } from '../style/proto-style';
import { comboPick, matchItems, type ComboChip, type ComboItem } from './combobox-model';
import { ListBox, Option } from './ListBox';
import { Popover } from './Popover';

export type ComboboxProps = {
  readonly variant?: 'field' | 'picker';
  readonly chips?: readonly ComboChip[];
  readonly items: readonly ComboItem[];
  readonly defaultQuery?: string;
  readonly createLabel?: string;
  readonly readOnly?: boolean;
  readonly single?: boolean;
  readonly kind?: 'tag' | 'other';
  readonly search?: { readonly placeholder: string };
  readonly note?: ReactNode;
  readonly popupLabel: string;
  readonly removeLabel?: string;
  readonly announce?: { readonly added: (text: string) => string; readonly removed: (text: string) => string };
  readonly size?: 'sm' | 'md';
  readonly error?: boolean;
  readonly placeholder?: string;
  readonly aria: string;
  readonly inputId?: string;
  readonly inputmode?: 'email' | 'text';
  readonly stack?: OverlayStack;
  readonly onAdd?: (item: ComboItem) => void;
  readonly onRemove?: (id: string) => void;
  readonly onCreate?: (text: string) => void;
  readonly onQueryChange?: (query: string) => void;
};

type State = { readonly query: string; readonly open: boolean; readonly active: number };

export function Combobox(p: ComboboxProps) {
  const i18n = useI18n();
  const dir = useDirection();
  const { announce } = useAnnouncer();
  const n = useId().replace(/\W/g, '');
  const inputId = p.inputId ?? `combo-${n}`;
  const listId = `lb-${n}`;
  const input = useRef<HTMLInputElement>(null);
  const chipRow = useRef<HTMLDivElement>(null);
  const [s, setS] = useState<State>({ query: p.defaultQuery ?? '', open: false, active: -1 });
  const shown = (x: { label?: string; text?: string }) => x.text ?? (x.label ? i18n.tt(x.label) : '');
  const matches = matchItems(p.items, s.query, shown);
  const withCreate = Boolean(p.createLabel) && s.query.trim() !== '';
  const count = matches.length + (withCreate ? 1 : 0);
  const set = (next: Partial<State>) => {
    setS((old) => ({ ...old, ...next }));
    if (next.query !== undefined) p.onQueryChange?.(next.query);
  };

  const pickAt = (index: number) => {
    const pick = comboPick(index < matches.length ? (matches[index] ?? null) : null, s.query);
    if (pick.kind === 'none') return;
    if (pick.kind === 'add') {
      p.onAdd?.(pick.item);
      if (p.announce) announce(p.announce.added(shown(pick.item)));
    } else if (pick.kind === 'remove') {
      p.onRemove?.(pick.item.id);
      if (p.announce) announce(p.announce.removed(shown(pick.item)));
    } else {
      p.onCreate?.(pick.text);
      if (p.announce) announce(p.announce.added(pick.text));
    }
    set({ query: '', active: -1 });
    input.current?.focus();
  };
  const removable = (c: ComboChip) => !p.readOnly && c.removable !== false;
  const chipButtons = () => [...(chipRow.current?.querySelectorAll<HTMLElement>('.badge__x') ?? [])];
  const focusLastChip = () => chipButtons().at(-1)?.focus();

  const onInputKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (isModifiedOrComposing(e)) return;
    const verb = navKeyOf(e.key, dir, true);
    const atStart = e.currentTarget.selectionStart === 0 && e.currentTarget.selectionEnd === 0;
    const clamp = (i: number) => Math.max(0, Math.min(count - 1, i));
    if (verb === 'down' || verb === 'up') {
      e.preventDefault();
      if (!s.open) set({ open: true, active: verb === 'down' ? 0 : count - 1 });
      else set({ active: clamp(s.active + (verb === 'down' ? 1 : -1)) });
    } else if ((verb === 'home' || verb === 'end') && s.open) {
      e.preventDefault();
      set({ active: verb === 'home' ? 0 : count - 1 });
    } else if (verb === 'enter') {
      e.preventDefault();
      if (s.open && s.active >= 0) pickAt(s.active);
      else if (withCreate) pickAt(matches.length);
    } else if (verb === 'escape') {
      if (s.open) set({ open: false, active: -1 });
      else set({ query: '' });
      e.preventDefault();
      e.stopPropagation();
    } else if (verb === 'backspace' && s.query === '' && atStart) {
      const last = chipButtons().at(-1);
      if (last) {
        e.preventDefault();
        last.focus();
      }
    } else if (verb === 'prev' && atStart) {
      e.preventDefault();
      focusLastChip();
    }
  };
  const onChipKey = (e: KeyboardEvent<HTMLElement>, chip: ComboChip) => {
    if (isModifiedOrComposing(e)) return;
    const all = chipButtons();
    const at = all.indexOf(e.currentTarget);
    const verb = navKeyOf(e.key, dir, true);
    if (verb === 'prev' || verb === 'next') {
      e.preventDefault();
      const target = all[at + (verb === 'next' ? 1 : -1)];
      if (target) target.focus();
      else if (verb === 'next') input.current?.focus();
    } else if (verb === 'backspace' || verb === 'delete') {
      e.preventDefault();
      p.onRemove?.(chip.id);
      if (p.announce) announce(p.announce.removed(shown(chip)));
      const before = all[at - 1];
      if (before) before.focus();
      else input.current?.focus();
    }
  };

  const optionId = (i: number) => `${listId}-${i}`;
  const list = (
    <ListBox id={listId} label={i18n.tt(p.popupLabel)} multiselectable={!p.single} activeId={s.active >= 0 ? optionId(s.active) : null}>
      {matches.map((item, i) => (
        <Option key={item.id} id={optionId(i)} active={i === s.active} selected={item.selected} disabled={item.disabled} onSelect={() => pickAt(i)}>
          {p.single ? null : <span className="checkbox" aria-hidden="true" aria-checked={item.selected ? 'true' : 'false'}><Icon name="act.check" size="xs" /></span>}
          {p.kind === 'tag' ? <span className="tag-chip">{shown(item)}</span> : (
            <>
              {item.dot ? <i className={`dot dot--${item.dot}`} aria-hidden="true" /> : null}
              <span className="grow">{item.text ? <bdi className="u" dir="auto">{item.text}</bdi> : shown(item)}</span>
            </>
          )}
          {item.meta ? <span className="option__meta" data-tip={item.metaTip ? i18n.tt(item.metaTip) : undefined}>{item.meta}</span> : null}
        </Option>
      ))}
      {withCreate && p.createLabel ? (
        <Option id={optionId(matches.length)} create active={s.active === matches.length} onSelect={() => pickAt(matches.length)}>
          <Icon name="act.add" size="sm" /><span>{i18n.t(p.createLabel, { name: i18n.U(s.query.trim()) })}</span>
        </Option>
      ) : null}
    </ListBox>
  );
  const field = (
    <input ref={input} id={inputId} role="combobox" aria-expanded={s.open ? 'true' : 'false'} aria-controls={listId}
      aria-autocomplete="list" aria-activedescendant={s.open && s.active >= 0 ? optionId(s.active) : undefined}
      aria-label={i18n.tt(p.aria)} placeholder={p.placeholder ? i18n.tt(p.placeholder) : undefined}
      dir={p.inputmode === 'email' ? 'ltr' : 'auto'} inputMode={p.inputmode === 'email' ? 'email' : undefined} value={s.query}
      onChange={(e) => set({ query: e.target.value, active: -1, ...(e.target.value.trim() !== '' ? { open: true } : {}) })}
      onKeyDown={onInputKey} />
  );
  if (p.variant === 'picker') return <div className="col col--8">{field}{list}{p.note}</div>;
  return (
    <>
      <div ref={chipRow} className={`input combobox${p.size === 'sm' ? ' input--sm' : ''}${p.error ? ' has-error' : ''}`} style={protoStyle('combo-grow', ['auto'])}>
        {(p.chips ?? []).map((c) => (
          <span key={c.id} className="badge">
            {c.dot ? <i className={`dot dot--${c.dot}`} aria-hidden="true" /> : null}
            <span className="badge__text">{c.text ? <bdi className="u" dir="auto">{c.text}</bdi> : shown(c)}</span>
            {removable(c) ? (
              <button type="button" className="badge__x" tabIndex={-1} aria-label={i18n.tt(p.removeLabel ?? 'common.remove', { name: shown(c) })}
                onKeyDown={(e) => onChipKey(e, c)} onClick={() => p.onRemove?.(c.id)} />
            ) : null}
          </span>
        ))}
        {p.readOnly ? null : field}
      </div>
      <Popover anchor={inputId} open={s.open && count > 0} variant="bare" initialFocus="none" stack={p.stack}
        onClose={() => set({ open: false, active: -1 })}>
        <div className="overlay" role="dialog" aria-label={i18n.tt(p.popupLabel)} style={protoStyle('external.782fa35e')}>
          {list}
          {p.note}
        </div>
      </Popover>
    </>
  );
}
