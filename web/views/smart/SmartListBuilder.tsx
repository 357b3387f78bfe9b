// The smart-list editor: a name, words, chip groups and tags, with the live
// count of the tasks the rules match now; saving opens the smart list.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { openSmartList } from '../../app/routing/smart-list-nav';
import { K } from '../../core/k';
import type { SmartListRules } from '../../core/records/smart-list-rules';
import { runSmartListCommand } from '../../commands/smart-list-store';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { Button } from '../../ui/kit/Button';
import { Combobox } from '../../ui/kit/Combobox';
import { Dialog } from '../../ui/kit/Dialog';
import { ChipGroup, FilterChip } from '../../ui/kit/FilterChip';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { TextField } from '../../ui/kit/TextField';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { prefillOf } from './smart-builder-open';
import { builderStart, chipGroups, hasCriteria, liveCount, toggledRule, type BuilderOverlay } from './smart-builder-model';
import { useSmartLists } from './use-side-stores';

function close(app: AppContainer): void {
  if (app.ui.get().overlay?.type === 'smartList') app.ui.patch({ overlay: null });
}

/** The rule text with its two marked words in bold, from the catalogue's own markup. */
function LogicText({ text }: { readonly text: string }) {
  const parts = text.split(/<strong>(.*?)<\/strong>/);
  return <>{parts.map((part, i) => (i % 2 === 1 ? <strong key={i}>{part}</strong> : part))}</>;
}

function useCountAnnounced(sentence: string) {
  const announcer = useAnnouncer();
  useEffect(() => {
    const timer = setTimeout(() => announcer.announce(sentence, 'polite'), K.quickAddAnnounceMs);
    return () => clearTimeout(timer);
  }, [announcer, sentence]);
}

function Editor({ app, overlay }: { readonly app: AppContainer; readonly overlay: BuilderOverlay }) {
  const { tt } = useI18n();
  const state = useSmartLists(app);
  const { model } = useReadModelState(app);
  const scope = useUiState(app).scope ?? null;
  // The first values only: later changes of the store do not reset what the user typed.
  const [start] = useState(() => builderStart(overlay, state.lists, prefillOf(app), tt('smart.allOpen')));
  const [name, setName] = useState(start.name);
  const [rules, setRules] = useState<SmartListRules>(start.rules);
  const [nameError, setNameError] = useState(start.showNameError);
  const [tried, setTried] = useState(start.showNameError);
  const saving = useRef(false);
  const [busy, setBusy] = useState(false);
  const count = useMemo(() => liveCount(model, rules, { now: app.platform.clock.now() }, scope), [model, rules, scope, app]);
  const countText = tt('tasks.n', { n: count });
  useCountAnnounced(`${tt('smart.matches')} ${countText}`);
  const criteria = hasCriteria(rules);
  const save = async () => {
    if (saving.current) return;
    if (name.trim() === '') {
      setTried(true);
      setNameError(true);
      return;
    }
    saving.current = true;
    setBusy(true);
    const id = await runSmartListCommand(app, 'smart.save', { ...(start.id === null ? {} : { id: start.id }), name, rules });
    saving.current = false;
    setBusy(false);
    if (id === null) return;
    close(app);
    if (id !== '') openSmartList(app, id);
  };
  const tags = state.tags;
  const chosenTags = rules.tags.map((id) => tags.find((tag) => tag.id === id)).filter((tag) => tag !== undefined);
  return (
    <Dialog title={start.id === null ? 'smart.newTitle' : 'smart.editTitle'} size="md" busy={busy} onSubmit={() => void save()} onClose={() => close(app)}
      footer={<>
        <div className="smart-foot" data-smart-count={count}><span>{tt('smart.matches')}</span> <strong>{countText}</strong></div>
        <FormActions secondary={<Button label={tt('common.cancel')} disabled={busy} onClick={() => close(app)} />}
          primary={<Button label={tt(start.id === null ? 'smart.create' : 'common.save')} variant="primary" busy={busy} act="smartSave" onClick={() => void save()} />} />
      </>}>
      <FormField label={tt('smart.name')} error={nameError ? tt('smart.nameRequired') : undefined}>
        <TextField value={name} error={nameError} inputAttrs={{ 'data-autofocus': '', 'data-field': 'smartName' }}
          onValueChange={(v) => {
            setName(v);
            setNameError(false);
          }}
          onCommit={(v) => {
            if (tried && v.trim() === '') setNameError(true);
          }}
          onKeyDown={(e) => {
            // Enter in the name saves, though other fields follow it.
            if (e.key !== 'Enter' || e.nativeEvent.isComposing) return;
            e.preventDefault();
            void save();
          }} />
      </FormField>
      {criteria ? null : <InlineMessage tone="info">{tt('smart.noCriteria')}</InlineMessage>}
      <FormField label={tt('smart.words')} hint={tt('smart.wordsHint')}>
        <TextField value={rules.words} placeholder={tt('smart.wordsPh')} inputAttrs={{ 'data-field': 'smartWords' }}
          onValueChange={(v) => setRules({ ...rules, words: v })} />
      </FormField>
      <p id="smart-logic" className={criteria ? 'smart-logic t-caption t-secondary' : 'sr-only'}><LogicText text={tt('smart.logic')} /></p>
      <div className="smart-groups">
        {chipGroups.map((g) => (
          <fieldset key={g.key} className="smart-group" aria-describedby="smart-logic">
            <legend className="smart-group__legend">{tt(g.legend)}</legend>
            <ChipGroup label={tt(g.legend)} mode="multiple">
              {g.chips.map(([value, label]) => (
                <FilterChip key={value} label={tt(label)} on={(rules[g.key] as readonly string[]).includes(value)} act={`smart.${g.key}`} arg={value}
                  onToggle={() => setRules(toggledRule(rules, g.key, value))} />
              ))}
            </ChipGroup>
          </fieldset>
        ))}
        <fieldset className="smart-group" aria-describedby="smart-logic">
          <legend className="smart-group__legend">{tt('task.tags')}</legend>
          <Combobox variant="field" kind="tag" aria="task.tags" popupLabel="task.tags"
            chips={chosenTags.map((tag) => ({ id: tag.id, text: tag.name, removable: true }))}
            items={tags.filter((tag) => !rules.tags.includes(tag.id)).map((tag) => ({ id: tag.id, text: tag.name }))}
            onAdd={(item) => setRules(toggledRule(rules, 'tags', item.id))} onRemove={(id) => setRules(toggledRule(rules, 'tags', id))} />
        </fieldset>
      </div>
    </Dialog>
  );
}

/** Draws the editor while the overlay is "smartList" and the smart lists have loaded. */
export function SmartListBuilder() {
  const app = useApp();
  const ui = useUiState(app);
  const state = useSmartLists(app);
  const overlay = ui.overlay?.type === 'smartList' ? (ui.overlay as BuilderOverlay) : null;
  if (overlay === null || !state.loaded) return null;
  const key = typeof overlay.arg === 'string' ? overlay.arg : 'new';
  return <Editor key={key} app={app} overlay={overlay} />;
}
