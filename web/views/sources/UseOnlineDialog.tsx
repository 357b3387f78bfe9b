// After a sign-in to the online service from this device: use the online
// data now, or stay. A countdown confirms the current choice by itself.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { onlineSource } from '../../app/boot/startup-source';
import { createKeepDataCountdown, type ConfirmedBy, type KeepDataChoice } from '../../accounts/online/keep-data-countdown';
import { chooseOnlineData } from '../../accounts/online/online-choice';
import { holdsNonSampleData } from '../../accounts/online/source-flows';
import { sourceSwitcherOf } from '../../sources/source-switcher-of';
import { Button } from '../../ui/kit/Button';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';

async function decide(app: AppContainer, choice: KeepDataChoice, by: ConfirmedBy, setBusy: (busy: boolean) => void): Promise<void> {
  const { tt } = app.settings.i18n.get();
  if (choice === 'stay') {
    app.ui.patch({ overlay: null });
    app.feedback.toast({ tone: 'info', key: 'src.useOnline.stayed', group: 'source' });
    if (by === 'countdown') app.feedback.announce(tt('src.useOnline.stayed'));
    return;
  }
  setBusy(true);
  app.feedback.announce(tt('source.checking'));
  const merge = holdsNonSampleData(app.readModel.store.getState().raw);
  const outcome = await chooseOnlineData(
    { storage: app.platform.storage, now: () => app.platform.clock.now(), switcher: sourceSwitcherOf(app), online: onlineSource },
    merge,
  ).catch(() => 'failed' as const);
  if (outcome === 'reloading') return;
  setBusy(false);
  if (outcome === 'unreachable') {
    app.ui.patch({ overlay: { type: 'unreachable', arg: 'online' } });
    return;
  }
  app.ui.patch({ overlay: null });
  app.feedback.error({ key: 'admin.err.generic', group: 'source' });
}

export function UseOnlineDialog() {
  const app = useApp();
  const { tt } = useI18n();
  const [busy, setBusy] = useState(false);
  const [countdown] = useState(() => createKeepDataCountdown({
    clock: app.platform.clock,
    onConfirm: (choice, by) => void decide(app, choice, by, setBusy),
  }));
  useEffect(() => () => countdown.dispose(), [countdown]);
  useEffect(() => {
    app.feedback.announce(`${tt('src.useOnline.title')} ${tt('src.useOnline.countdown', { n: countdown.get().remaining })}`);
    // Announced once, when the dialog opens.
  }, []);
  const state = useSyncExternalStore(countdown.subscribe, countdown.get);
  const options = [
    { value: 'online', label: tt('src.useOnline.online'), desc: tt('src.useOnline.onlineDesc') },
    { value: 'stay', label: tt('src.useOnline.stay'), desc: tt('src.useOnline.stayDesc'), disabled: busy },
  ];
  return (
    <Dialog icon="data.online" tone="info" size="sm" busy={busy} title="src.useOnline.title" desc="src.useOnline.desc"
      onClose={() => {
        if (!busy) countdown.cancel();
      }}
      body={(
        <>
          <RadioGroup layout="card" label={tt('src.useOnline.choices')} act="useOnlineChoice" value={state.choice} options={options}
            onValueChange={(value) => countdown.select(value === 'stay' ? 'stay' : 'online')} />
          <p className="t-caption t-secondary" aria-hidden="true">
            {busy ? tt('source.checking') : tt('src.useOnline.countdown', { n: state.remaining })}
          </p>
        </>
      )}
      footer={<FormActions primary={<Button variant="primary" label={tt('common.continue')} act="useOnlineContinue" busy={busy} onClick={() => countdown.accept()} />} />} />
  );
}
