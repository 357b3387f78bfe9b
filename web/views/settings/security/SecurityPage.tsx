// Settings › Security: the PIN, locking now, the automatic lock, and what is locked.
import { useId } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { Callout } from '../../../ui/feedback/Banner';
import { Badge, ColourDot } from '../../../ui/kit/badges';
import { Button } from '../../../ui/kit/Button';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { EmptyState } from '../../../ui/kit/structure';
import { Icon } from '../../../ui/icon';
import { useReadModelState } from '../../../ui/shell/app-hooks';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { AutoLockSelect } from './AutoLockMenu';
import { lockOf, useLockState } from './lock-hooks';
import { lockedItemsOf, type LockedItem } from './security-model';

// A loose list has no project to name.
const itemMeta = (item: LockedItem, tt: (key: string, params?: Readonly<Record<string, string>>) => string) =>
  item.kind === 'project' ? tt('pin.projectMeta') : item.project === '' ? tt('pal.list') : tt('pin.listMeta', { project: item.project });

export function LockedItemsList({ items }: { readonly items: readonly LockedItem[] }) {
  const app = useApp();
  const { tt } = useI18n();
  const target = useSettingsTarget();
  if (items.length === 0) {
    return <EmptyState variant="inline" icon="sec.lock" title={tt('pin.nothingLocked')} body={tt('pin.howToLock')} />;
  }
  return (
    <>
      {items.map((item) => (
        <SettingsRow key={item.id} rowId={`lk-${item.id}`} target={target === `lk-${item.id}`}
          label={<span className="row row--8">{item.kind === 'project' ? <Icon name="obj.project" size="sm" /> : <ColourDot slot={item.colour ?? 'gray'} size="sm" />}<bdi>{item.name}</bdi><Icon name="sec.lock" size="xs" /></span>}
          desc={itemMeta(item, tt)}>
          <Button size="sm" variant="tertiary" label={tt('lock.removeLock')} act="cfgDialog" arg={`pinRemoveLock:${item.id}`}
            aria={tt('pin.removeLockNamed', { name: item.name })}
            onClick={() => app.ui.patch({ overlay: { type: 'pinRemoveLock', arg: `x:${item.id}` } })} />
        </SettingsRow>
      ))}
    </>
  );
}

export function SecurityPage() {
  const app = useApp();
  const { tt } = useI18n();
  const lock = useLockState(app);
  const items = lockedItemsOf(useReadModelState(app).model);
  const target = useSettingsTarget();
  const pinDescId = useId();
  const open = (type: string) => app.ui.patch({ overlay: { type } });
  const lockNow = async () => {
    if (!lock.hasPin || !lock.unlocked) return;
    try {
      await lockOf(app).lockNow();
      app.feedback.toast({ key: 'pin.toast.locked', tone: 'info', icon: 'sec.lock' });
    } catch {
      app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
    }
  };
  return (
    <>
      <Callout tone="neutral" icon="sec.security" title={tt('pin.caveatTitle')}>{tt('pin.caveat')}</Callout>
      <SettingsBlock title={tt('pin.section')}>
        <div data-row="pinlock">
          <SettingsRow rowId="pin" target={target === 'pin'} descriptionId={pinDescId}
            label={<span className="row row--8">{tt('pin.pin')}{lock.hasPin ? <Badge tone="success" icon="fb.success">{tt('pin.isSet')}</Badge> : <Badge>{tt('pin.notSet')}</Badge>}</span>}
            desc={lock.hasPin ? tt('pin.hasPin', { count: items.length }) : tt('pin.noPin')}>
            {lock.hasPin ? (
              <>
                <Button size="sm" variant="secondary" label={tt('pin.change')} act="cfgDialog" arg="pinChange" onClick={() => open('pinChange')} />
                <Button size="sm" variant="danger-subtle" label={tt('pin.removeBtn')} act="cfgDialog" arg="pinRemove" onClick={() => open('pinRemove')} />
              </>
            ) : (
              <Button size="sm" variant="primary" icon="sec.lock" label={tt('pin.set')} act="cfgDialog" arg="pinSet" onClick={() => open('pinSet')} />
            )}
          </SettingsRow>
          <SettingsRow rowId="lockNow" target={target === 'lockNow'} unavailable={!lock.hasPin}
            label={<span className="row row--8">{tt('pin.lockNow')}{lock.hasPin ? (lock.unlocked
              ? <Badge tone="warning" icon="sec.unlock">{tt('pin.unlockedHere')}</Badge>
              : <Badge icon="sec.lock">{tt('pin.lockedHere')}</Badge>) : null}</span>}
            desc={tt('pin.lockNowHint')}>
            <Button size="sm" variant="secondary" icon="sec.lock" label={tt('pin.lockNow')} act="cfgLockNow" disabled={!lock.hasPin}
              ariaDisabled={lock.hasPin && !lock.unlocked} onClick={() => void lockNow()} />
          </SettingsRow>
          <SettingsRow rowId="autoLock" target={target === 'autoLock'} unavailable={!lock.hasPin} label={tt('pin.autoLock')} desc={tt('pin.autoLockDesc')}>
            <AutoLockSelect disabled={!lock.hasPin} describedBy={pinDescId} />
          </SettingsRow>
          {lock.hasPin ? (
            <Button size="sm" variant="tertiary" label={tt('lock.forgot')} act="cfgDialog" arg="pinForgot" onClick={() => open('pinForgot')} />
          ) : null}
        </div>
      </SettingsBlock>
      <SettingsBlock title={tt('pin.lockedTitle')}>
        {lock.hasPin ? <p className="set-intro">{tt('pin.lockedIntro')}</p> : null}
        <LockedItemsList items={items} />
      </SettingsBlock>
    </>
  );
}
