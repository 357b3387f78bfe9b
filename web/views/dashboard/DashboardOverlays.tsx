// The dashboard's overlays: the daily-capacity dialog, opened as
// {type "dashCapacity"} from the "Edit capacity" link.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { TextField } from '../../ui/kit/TextField';
import { useUiState } from '../../ui/shell/app-hooks';
import { capacityOf, suggestedRate } from './dashboard-prefs';
import { saveDashboardPrefs, useDashboardPrefs } from './use-dashboard';

const close = (app: AppContainer) => app.ui.patch({ overlay: null });

function CapacityDialog({ recent }: { readonly recent: number }) {
  const app = useApp();
  const { tt, fmt, parse } = useI18n();
  const prefs = useDashboardPrefs(app);
  const [text, setText] = useState(fmt.num(prefs.dailyCapacity));
  const [error, setError] = useState<'form.outOfRange' | 'save.failed' | null>(null);
  const rate = suggestedRate(recent);
  const save = () => {
    const read = capacityOf(text, parse.number);
    if (!read.ok) return setError(read.error);
    if (!saveDashboardPrefs(app, { dailyCapacity: read.value })) return setError('save.failed');
    close(app);
  };
  const useRate = () => {
    setText(fmt.num(rate));
    setError(null);
  };
  return (
    <Dialog title="dash.capacityTitle" size="sm" focusAfter="#anchor-capacity" onSubmit={save} onClose={() => close(app)} id="dash-capacity"
      footer={<FormActions secondary={<Button label={tt('common.cancel')} onClick={() => close(app)} />}
        primary={<Button label={tt('common.save')} variant="primary" onClick={save} />} />}>
      {error === 'save.failed' ? <div className="dialog__error"><InlineMessage tone="error">{tt('save.failed')}</InlineMessage></div> : null}
      <FormField label={tt('dash.capacityField')} hint={tt('dash.capacityHint')}
        error={error === 'form.outOfRange' ? tt('form.outOfRange', { min: fmt.num(K.dailyCapacityMin), max: fmt.num(K.dailyCapacityMax) }) : undefined}>
        <TextField value={text} inputmode="numeric" error={error === 'form.outOfRange'} name="capacity" inputAttrs={{ 'data-autofocus': '' }}
          onValueChange={(v) => (setText(v), setError(null))} />
      </FormField>
      <p className="dash-note">
        {tt('dash.capacitySuggest', { period: tt('dash.lastDaysN', { n: 14 }), rate: tt('dash.atRate', { n: rate }) })}{' '}
        <Button variant="link" label={tt('dash.useRate')} onClick={useRate} />
      </p>
    </Dialog>
  );
}

export function DashboardOverlays() {
  const app = useApp();
  const overlay = useUiState(app).overlay;
  if (overlay?.type !== 'dashCapacity') return null;
  return <CapacityDialog recent={typeof overlay.recent === 'number' ? overlay.recent : 0} />;
}
