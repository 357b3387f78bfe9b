// Search: a field that reports its text at once and again after a pause,
// or a trigger that opens the command palette.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Icon } from '../icon';
import { useAnnouncer } from '../interaction/announcer';
import { ariaKeysOf } from './aria-keys';
import { useUiEnv } from './env';
import { IconButton } from './IconButton';
import { Keycaps } from './Keycaps';
import { isComposing, TextField } from './TextField';

const PALETTE_KEYS = 'Mod+K';

export type SearchFieldProps = {
  readonly variant?: 'field' | 'trigger' | 'trigger-icon';
  readonly value?: string;
  readonly defaultValue?: string;
  readonly placeholder?: string;
  /** Already translated. */
  readonly aria?: string;
  readonly kbd?: string;
  readonly act?: string;
  readonly clearAct?: string;
  readonly announce?: string;
  readonly onValueChange?: (text: string) => void;
  readonly onQuery?: (text: string) => void;
  readonly onEscapeEmpty?: (e: KeyboardEvent<HTMLInputElement>) => void;
  readonly onArrowDown?: () => void;
  readonly onClear?: () => void;
  readonly onClick?: () => void;
};

function SearchTrigger(p: SearchFieldProps) {
  const { t, tt } = useI18n();
  const { os } = useUiEnv();
  const label = p.aria ?? tt('top.search');
  if (p.variant === 'trigger-icon') {
    return <IconButton icon="tool.search" label={label} kbd={PALETTE_KEYS} act={p.act ?? 'openPalette'} size="md" onClick={p.onClick} />;
  }
  return (
    <button type="button" className="search-trigger" data-act={p.act ?? 'openPalette'} aria-label={label} aria-keyshortcuts={ariaKeysOf(PALETTE_KEYS, os)} onClick={p.onClick}>
      <Icon name="tool.search" size="sm" />
      <span className="search-trigger__text">{p.placeholder ?? t('top.search')}</span>
      <Keycaps combo={PALETTE_KEYS} />
    </button>
  );
}

export function SearchField(p: SearchFieldProps) {
  if (p.variant === 'trigger' || p.variant === 'trigger-icon') return <SearchTrigger {...p} />;
  return <SearchInput {...p} />;
}

function useDebouncedQuery(onQuery: ((text: string) => void) | undefined) {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(onQuery);
  latest.current = onQuery;
  useEffect(() => () => {
    if (timer.current !== null) clearTimeout(timer.current);
  }, []);
  return (text: string) => {
    if (!latest.current) return;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      latest.current?.(text);
    }, K.filterDebounceMs);
  };
}

function SearchInput(p: SearchFieldProps) {
  const { tt } = useI18n();
  const [own, setOwn] = useState(p.defaultValue ?? '');
  const text = p.value ?? own;
  const input = useRef<HTMLInputElement>(null);
  const query = useDebouncedQuery(p.onQuery);
  const { announce } = useAnnouncer();
  useEffect(() => {
    if (p.announce) announce(p.announce, 'polite');
  }, [p.announce, announce]);
  const change = (next: string) => {
    if (p.value === undefined) setOwn(next);
    p.onValueChange?.(next);
    query(next);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(e)) return;
    if (e.key === 'Escape') {
      if (text === '') {
        p.onEscapeEmpty?.(e);
        return;
      }
      e.preventDefault();
      e.stopPropagation();
      change('');
    } else if (e.key === 'ArrowDown' && p.onArrowDown) {
      e.preventDefault();
      p.onArrowDown();
    }
  };
  const clear = text === '' ? null : (
    <IconButton icon="act.remove" label={tt('common.clear')} size="xs" act={p.clearAct} onClick={() => {
      change('');
      input.current?.focus();
      p.onClear?.();
    }} />
  );
  return (
    <TextField
      type="search"
      role="searchbox"
      icon="tool.search"
      value={text}
      placeholder={p.placeholder}
      aria={p.aria}
      inputRef={input}
      onValueChange={change}
      onKeyDown={onKeyDown}
      trail={<>{clear}{p.kbd ? <Keycaps combo={p.kbd} /> : null}</>}
    />
  );
}
