// One data source on the page: icon, name (a field while renaming), what it
// is, its status, and Open, Open now or Cancel; servers have a menu.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { stripHttpsScheme } from '../../sources/source-registry';
import { Badge } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { SettingsRow } from '../../ui/kit/SettingsRow';
import { Spinner } from '../../ui/kit/Spinner';
import { isComposing, TextField } from '../../ui/kit/TextField';
import { Icon } from '../../ui/icon';
import type { SourceBadgeModel } from './source-rows';

export type SourceRowControl = 'openNow' | 'cancel' | 'open';

export type SourceRowProps = {
  readonly source: DataSource;
  readonly name: string;
  readonly badge: SourceBadgeModel | null;
  readonly control: SourceRowControl;
  readonly target: boolean;
  /** The server the device store syncs with, on the device's row. */
  readonly boundName?: string | null;
  readonly renaming: boolean;
  readonly onOpen: () => void;
  readonly onCancel: () => void;
  readonly onMore: (() => void) | null;
  readonly onRenameStart: () => void;
  /** False keeps the field open with the error. */
  readonly onRename: (name: string) => boolean;
  readonly onRenameEnd: () => void;
};

const ICONS: Readonly<Record<DataSource['kind'], string>> = { device: 'data.device', online: 'data.online', server: 'data.server' };

export const sourceAnchor = (id: string) => `anc-src-${id}`;

export function SourceStatusBadge({ badge }: { readonly badge: SourceBadgeModel }) {
  const { tt } = useI18n();
  const text = tt(badge.text.key, badge.text.params);
  if ('spinner' in badge) return <Badge><span className="row row--4"><Spinner size="sm" />{text}</span></Badge>;
  return <Badge tone={badge.tone === 'default' ? undefined : badge.tone} icon={badge.icon}>{text}</Badge>;
}

function RenameField({ label, onRename, onRenameEnd }: Pick<SourceRowProps, 'onRename' | 'onRenameEnd'> & { readonly label: string }) {
  const { tt } = useI18n();
  const [text, setText] = useState(label);
  const [failed, setFailed] = useState(false);
  const field = useRef<HTMLInputElement>(null);
  // Selected once, when renaming starts: typing then replaces the old name.
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(e)) return;
    if (e.key === 'Escape') {
      // Ends renaming only: the page stays open.
      e.preventDefault();
      e.stopPropagation();
      onRenameEnd();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (onRename(text)) onRenameEnd();
      else setFailed(true);
    }
  };
  return (
    <span className="col" data-keeps-escape="">
      <TextField value={text} size="sm" aria={tt('common.rename')} input="srcRename" error={failed}
        inputRef={field} onValueChange={setText} onKeyDown={onKeyDown} />
      {failed ? <InlineMessage tone="error">{tt('admin.err.generic')}</InlineMessage> : null}
    </span>
  );
}

function rowDesc(source: DataSource, tt: (key: string, params?: Record<string, string>) => string, boundName: string | null) {
  if (source.kind === 'device' && boundName !== null) return tt('src.deviceBound', { name: boundName });
  if (source.kind === 'server') return <>{tt('src.serverDesc')} <bdi dir="ltr">{stripHttpsScheme(source.url ?? '')}</bdi></>;
  return tt(source.kind === 'online' ? 'src.onlineDesc' : 'src.deviceDesc');
}

export function SourceRow(p: SourceRowProps) {
  const { tt } = useI18n();
  const { source } = p;
  const label = p.renaming
    ? <RenameField label={source.label} onRename={p.onRename} onRenameEnd={p.onRenameEnd} />
    : <span className="row row--8"><Icon name={ICONS[source.kind]} size="sm" /><bdi>{p.name}</bdi>{p.badge ? <SourceStatusBadge badge={p.badge} /> : null}</span>;
  return (
    <div onKeyDown={(e) => {
      if (e.key === 'F2' && source.kind === 'server' && !p.renaming) {
        e.preventDefault();
        p.onRenameStart();
      }
    }}>
      <SettingsRow rowId={`src-${source.id}`} target={p.target} label={label} desc={rowDesc(source, tt, p.boundName ?? null)}>
        {p.control === 'openNow' ? <Badge tone="accent" icon="fb.success">{tt('src.openNow')}</Badge> : null}
        {p.control === 'cancel' ? <Button size="sm" variant="tertiary" label={tt('common.cancel')} act="srcCancel" onClick={p.onCancel} /> : null}
        {p.control === 'open' ? (
          <Button size="sm" variant="secondary" label={tt('src.open')} act="srcOpen" arg={source.id}
            aria={tt('src.openNamed', { name: p.name })} onClick={p.onOpen} />
        ) : null}
        {p.onMore ? (
          <IconButton icon="act.more" size="sm" id={sourceAnchor(source.id)} label={tt('src.moreNamed', { name: p.name })} popup="menu"
            act="srcMore" arg={source.id} onClick={p.onMore} />
        ) : null}
      </SettingsRow>
    </div>
  );
}
