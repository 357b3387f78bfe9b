// The product's marks and the small pieces of external pages: lockup,
// language switch and the round art above a page's message.
import type { CSSProperties } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { protoStyle, type StyleKey } from '../style/proto-style';
import { Button } from './Button';
import { classNames } from './class-names';
import { Spinner } from './Spinner';

const FRAME = 'M66 10 H32 Q10 10 10 32 V68 Q10 90 32 90 H68 Q90 90 90 68 V34';
const CHECK = 'M31 51 L46 66 L69 38';
// Colours go through style: presentation attributes do not read custom properties.
const stroke = { strokeWidth: 8, strokeLinecap: 'round', strokeLinejoin: 'round', fill: 'none' } as const;

export type BrandMarkProps = {
  /** Already translated; without it the mark is decoration. */
  readonly label?: string;
  readonly cls?: string;
  readonly frame?: string;
  readonly accent?: string;
  readonly styleHook?: StyleKey;
};

export function BrandMark(p: BrandMarkProps) {
  const accent = p.accent ?? 'var(--accent)';
  return (
    <svg
      className={p.cls ?? 'brand__mark'} viewBox="0 0 100 100" style={p.styleHook ? protoStyle(p.styleHook) : undefined}
      role={p.label ? 'img' : undefined} aria-label={p.label} aria-hidden={p.label ? undefined : 'true'}
    >
      <path d={FRAME} style={{ stroke: p.frame ?? 'var(--text-primary)' }} {...stroke} />
      <rect x={77} y={10} width={13} height={13} rx={3} transform="rotate(45 83.5 16.5)" style={{ fill: accent }} />
      <path d={CHECK} style={{ stroke: accent }} {...stroke} />
    </svg>
  );
}

type BootPart = 'frame' | 'dot' | 'check';

/** The splash's mark: its paths have a length of 100 so the sheet can draw them in. */
export function BootMark({ cls, parts }: { readonly cls?: string; readonly parts?: Partial<Record<BootPart, StyleKey>> }) {
  const styleOf = (part: BootPart): CSSProperties | undefined => (parts?.[part] ? protoStyle(parts[part]) : undefined);
  return (
    <svg className={classNames('boot-mark', cls)} viewBox="0 0 100 100" aria-hidden="true">
      <path className="boot-mark__frame" d={FRAME} pathLength={100} style={styleOf('frame')} {...stroke} />
      <rect className="boot-mark__dot" x={77} y={10} width={13} height={13} rx={3} transform="rotate(45 83.5 16.5)" style={styleOf('dot')} />
      <path className="boot-mark__check" d={CHECK} pathLength={100} style={styleOf('check')} {...stroke} />
    </svg>
  );
}

export type BrandLockupProps = {
  readonly size?: 'sm' | 'md' | 'lg';
  /** Already translated. */
  readonly tag?: string;
  readonly linked?: boolean;
  readonly onBrandClick?: () => void;
};

export function BrandLockup(p: BrandLockupProps) {
  const { tt } = useI18n();
  const name = tt('app.name');
  return (
    <div className={classNames('ext-lockup', `ext-lockup--${p.size ?? 'md'}`)}>
      <BrandMark cls="ext-lockup__mark" />
      {p.linked ? <Button variant="link" label={name} act="openSite" onClick={p.onBrandClick} /> : <span>{name}</span>}
      {p.tag ? <span className="ext-lockup__tag">{p.tag}</span> : null}
    </div>
  );
}

/** Switches an external page to the other language. */
export function LanguageSwitch() {
  const { lang, tt } = useI18n();
  const other = lang === 'en' ? 'ar' : 'en';
  return (
    <Button
      variant="tertiary" size="sm" cls="ext-lang" act="setLang" arg={other} attrs={{ lang: other }}
      tip={tt('ext.lang.aria')} icon="sys.language" label={tt('ext.lang.label')}
    />
  );
}

export type ExtArtProps = {
  /** An icon name, or "spinner" for a large spinner. */
  readonly icon: string;
  readonly tone?: 'accent' | 'danger' | 'warning' | 'success' | 'neutral';
  readonly lg?: boolean;
};

export function ExtArt(p: ExtArtProps) {
  return (
    <div className={classNames('ext-art', `ext-art--${p.tone ?? 'accent'}`, p.lg && 'ext-art--lg')} aria-hidden="true">
      {p.icon === 'spinner' ? <Spinner size="lg" /> : <Icon name={p.icon} />}
    </div>
  );
}
