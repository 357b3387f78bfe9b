// The gallery's fields, feedback and tips, each in its states.
import { useI18n } from '../app/AppRoot';
import { Banner, Callout } from './feedback/Banner';
import type { ToastRecord } from './feedback/feedback-types';
import { Toast } from './feedback/Toast';
import { KitPanel, Row } from './gallery-controls';
import { InfoTip, Tooltip } from './interaction/Tooltip';
import { AutosizeTextArea } from './kit/AutosizeTextArea';
import { FormField } from './kit/FormField';
import { IconButton } from './kit/IconButton';
import { InlineEdit } from './kit/InlineEdit';
import { InlineMessage } from './kit/InlineMessage';
import { Keycaps } from './kit/Keycaps';
import { NumberField } from './kit/NumberField';
import { OneTimeCodeField } from './kit/OneTimeCodeField';
import { PasswordField } from './kit/PasswordField';
import { SearchField } from './kit/SearchField';
import { TextField } from './kit/TextField';

const longName = 'مشروع \u202Eabc\u202C with a very long name that keeps going well past the width of its field';

function Fields() {
  return (
    <KitPanel title="Fields">
      <div className="gal__grid">
        <FormField label="Task name" hint="Shown in every view" count="12 / 200"><TextField defaultValue="Write the report" /></FormField>
        <FormField label="List" optional error="A list with this name exists"><TextField defaultValue={longName} error /></FormField>
        <FormField label="Email" success="Looks right"><TextField type="email" ltr defaultValue="ada@example.org" icon="acct.email" /></FormField>
        <FormField label="Disabled"><TextField defaultValue="Can't change" disabled /></FormField>
        <FormField label="Estimate"><NumberField defaultValue="25" unit="min" min={0} max={600} /></FormField>
        <FormField label="Points"><NumberField defaultValue="3" min={0} max={3} size="sm" /></FormField>
        <FormField label="Password"><PasswordField defaultValue="secret" /></FormField>
        <FormField label="Code" error="That code has expired"><OneTimeCodeField defaultValue="1234" error aria="Code" /></FormField>
        <FormField label="Notes"><AutosizeTextArea defaultValue={'First line\nSecond line\nThird line\nFourth line'} rows={2} /></FormField>
        <FormField label="Search"><SearchField aria="Search tasks" defaultValue="report" kbd="/" /></FormField>
      </div>
      <Row>
        <SearchField variant="trigger" />
        <SearchField variant="trigger-icon" />
        <InlineEdit text="Groceries" editing={false} />
        <InlineEdit text={longName} editing={false} />
        <Keycaps combo="Mod+Shift+K" />
        <Keycaps combo="G then U" />
        <Keycaps combo={['Mod+Z', 'Ctrl+Alt+↑']} />
      </Row>
      <Row>
        {(['error', 'success', 'info', 'warning', 'neutral'] as const).map((tone) => <InlineMessage key={tone} tone={tone} live={false}>{tone} message</InlineMessage>)}
      </Row>
    </KitPanel>
  );
}

const toast = (id: string, tone: ToastRecord['tone'], key: string, extra: Partial<ToastRecord> = {}): ToastRecord => ({
  id, ref: null, tone, key, params: {}, icon: null, action: null, undo: false, durationMs: 5000, timerS: 5, timerKey: 0,
  politeness: 'polite', group: null, dedupeKey: null, details: null, ...extra,
});

const toasts: readonly ToastRecord[] = [
  toast('g1', 'success', 'crash.copied'),
  toast('g2', 'error', 'save.failed', { durationMs: null, timerS: null, action: { labelKey: 'common.retry', run: () => {} } }),
  toast('g3', 'info', 'crash.copied', { undo: true, durationMs: 8000, timerS: 8, action: { labelKey: 'common.undo', run: () => {} } }),
  toast('g4', 'warning', 'crash.copied'),
];

function Feedback() {
  return (
    <KitPanel title="Feedback">
      <div className="gal__stack">
        {toasts.map((t) => <ToastSample key={t.id} record={t} />)}
      </div>
      <div className="gal__stack">
        <Banner tone="warning" icon="fb.warning">Safe mode: extensions and sync are off.</Banner>
        <Banner tone="danger" icon="sync.error">Sync failed.</Banner>
        <Banner tone="info" onClose={() => {}} closeAct="closeBanner">An update is ready.</Banner>
        <Callout tone="success" title="All set">Your data is backed up.</Callout>
        <Callout tone="warning" compact>Low space on this disk.</Callout>
      </div>
      <Row>
        <span className="gal__tipbox"><Tooltip text="A tip" kbd="Mod+K" /></span>
        <span className="gal__tipbox"><Tooltip text={longName} wrap isolate /></span>
        <InfoTip name="common.close" text="An info tip opens on click and wraps its longer text." defaultOpen />
      </Row>
    </KitPanel>
  );
}

function ToastSample({ record }: { readonly record: ToastRecord }) {
  const { t } = useI18n();
  return <Toast record={record} text={t(record.key)} onAction={() => {}} onClose={() => {}} />;
}

/** A tipped button pinned near the bottom edge: its tip has to open above it. */
export function BottomDock() {
  return (
    <div className="gal__dock">
      <IconButton icon="act.add" label="Add a task at the bottom" cls="gal__dock-btn" />
    </div>
  );
}

export function FieldsGallery() {
  return (
    <>
      <Fields />
      <Feedback />
    </>
  );
}
