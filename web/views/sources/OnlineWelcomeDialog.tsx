// After the move to the online data: welcome, and what to do with the tasks
// this device holds (upload, download, both, or keep them separate).
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { createMergeFlow, type MergeFlowChoice, type MergeFlowState } from '../../accounts/online/merge-flow';
import { mergeWithDeviceAction } from '../../accounts/online/online-choice';
import { clearOnlineWelcome } from '../../accounts/online/online-welcome';
import { replicaHooksOf } from '../../sync/engine/replica-hooks';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { Spinner } from '../../ui/kit/Spinner';
import { useAccountChip } from '../signout/account-hooks';

const CHOICES = ['upload', 'download', 'both', 'separate'] as const;

function createWelcomeFlow(app: AppContainer) {
  const run = mergeWithDeviceAction(replicaHooksOf(app.platform, app.source.id));
  return createMergeFlow({
    run: run ?? (() => Promise.resolve({ ok: false, reason: 'failed', uploaded: 0, downloaded: 0 })),
    onSettled: (choice: MergeFlowChoice) => {
      clearOnlineWelcome(app.platform.storage);
      if (choice === 'separate') app.ui.patch({ overlay: null });
    },
  });
}

function DoneLines({ state }: { readonly state: Extract<MergeFlowState, { phase: 'done' }> }) {
  const { t } = useI18n();
  const up = state.choice !== 'download' && state.uploaded > 0;
  const down = state.choice !== 'upload' && state.downloaded > 0;
  if (!up && !down) return <p role="status">{t('src.merge.nothingNew')}</p>;
  return (
    <div role="status">
      {up ? <p>{t('src.merge.uploaded', { n: state.uploaded })}</p> : null}
      {down ? <p>{t('src.merge.downloaded', { n: state.downloaded })}</p> : null}
    </div>
  );
}

function MergeBody({ state, choice, onChoice, syncedWith }: {
  readonly state: MergeFlowState; readonly choice: string; readonly onChoice: (value: string) => void; readonly syncedWith: string | undefined;
}) {
  const { t, tt } = useI18n();
  if (state.phase === 'done') return <DoneLines state={state} />;
  const working = state.phase === 'working';
  const options = CHOICES.map((value) => ({ value, label: tt(`src.merge.${value}`), desc: tt(`src.merge.${value}Desc`) }));
  return (
    <>
      {syncedWith === undefined ? null : (
        <Callout tone="warning" icon="data.server">
          {syncedWith === '' ? t('src.merge.serverDataUnnamed') : t('src.merge.serverData', { server: syncedWith })}
        </Callout>
      )}
      {state.phase === 'failed' ? <Callout tone="danger">{t(state.reason === 'offline' ? 'src.merge.offline' : 'src.merge.failed')}</Callout> : null}
      <RadioGroup layout="card" label={tt('src.merge.choices')} act="mergeChoice" value={choice} options={options}
        disabled={working} onValueChange={onChoice} />
      {working ? <p className="row row--8" role="status"><Spinner size="sm" />{t('src.merge.working')}</p> : null}
    </>
  );
}

type FooterActions = { readonly go: (choice: MergeFlowChoice) => void; readonly retry: () => void; readonly close: () => void };

function footerOf(tt: (key: string) => string, state: MergeFlowState, merge: boolean, choice: string, { go, retry, close }: FooterActions) {
  if (!merge || state.phase === 'done') {
    return <FormActions primary={<Button variant="primary" label={tt('common.done')} act="welcomeDone" attrs={{ 'data-autofocus': '' }} onClick={close} />} />;
  }
  if (state.phase === 'failed') {
    return (
      <FormActions secondary={<Button variant="secondary" label={tt('common.close')} act="welcomeClose" onClick={close} />}
        primary={<Button variant="primary" label={tt('common.retry')} act="mergeRetry" attrs={{ 'data-autofocus': '' }} onClick={retry} />} />
    );
  }
  const picked = CHOICES.find((c) => c === choice);
  return (
    <FormActions primary={<Button variant="primary" label={tt('common.continue')} act="mergeContinue" busy={state.phase === 'working'}
      disabled={picked === undefined} onClick={() => picked && go(picked)} />} />
  );
}

export function OnlineWelcomeDialog({ merge, syncedWith }: { readonly merge: boolean; readonly syncedWith: string | undefined }) {
  const app = useApp();
  const { t, tt, U } = useI18n();
  const [flow] = useState(() => createWelcomeFlow(app));
  const state = useSyncExternalStore(flow.subscribe, flow.get);
  const [choice, setChoice] = useState(syncedWith === undefined ? 'upload' : '');
  const account = useAccountChip(app, { sync: app.ui.get().sync });
  const name = account?.profile.displayName || account?.tokenUser?.username || '';
  const working = state.phase === 'working';
  useEffect(() => {
    if (state.phase === 'failed') app.feedback.announce(tt(state.reason === 'offline' ? 'src.merge.offline' : 'src.merge.failed'), 'assertive');
  }, [app, state, tt]);
  const close = () => {
    if (working) return;
    clearOnlineWelcome(app.platform.storage);
    app.ui.patch({ overlay: null });
  };
  const offered = merge && state.phase !== 'done';
  return (
    <Dialog icon="data.online" tone="info" size="sm" busy={working} noClose={working}
      title={<>{name ? t('src.welcome.titleName', { name: U(name) }) : t('src.welcome.title')}</>}
      desc={offered ? 'src.welcome.mergeDesc' : 'src.welcome.desc'}
      onClose={(reason) => {
        if (!(merge && reason === 'scrim')) close();
      }}
      body={merge ? <MergeBody state={state} choice={choice} onChoice={setChoice} syncedWith={syncedWith} /> : undefined}
      footer={footerOf(tt, state, merge, choice, { go: (c) => void flow.run(c), retry: () => void flow.retry(), close })} />
  );
}
