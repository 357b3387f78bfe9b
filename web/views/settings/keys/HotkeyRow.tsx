// The capture hotkey row: the stored chord, recording a new one from the
// next key press with a modifier, reset, and the conflict display.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { captureHotkeyDefault, chordFromKeyEvent, formatChord, isDefaultCaptureHotkey } from '../../../commands/keyboard/capture-chord';
import { Badge } from '../../../ui/kit/badges';
import { Button } from '../../../ui/kit/Button';
import { InlineMessage } from '../../../ui/kit/InlineMessage';
import { Keycaps } from '../../../ui/kit/Keycaps';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { saveSettingWithRetry } from '../save-setting';
import { applyCaptureHotkey, hotkeyServiceOf, type HotkeyService } from './hotkey-apply';

const noService = { subscribe: () => () => {}, get: () => null };

function useServiceState(service: HotkeyService | null) {
  const source = service ? { subscribe: service.subscribe, get: service.state } : noService;
  return useSyncExternalStore(source.subscribe, source.get);
}

/** While on, catches every key press of the window first: Escape cancels, a chord with a modifier is taken. */
function useRecording(on: boolean, onCancel: () => void, onChord: (chord: string) => void): void {
  useEffect(() => {
    if (!on) return;
    const onKey = (e: KeyboardEvent) => {
      e.preventDefault();
      e.stopPropagation();
      if (e.key === 'Escape') return onCancel();
      const chord = chordFromKeyEvent(e);
      if (chord && chord.mods.length > 0) onChord(formatChord(chord));
    };
    globalThis.addEventListener('keydown', onKey, true);
    return () => globalThis.removeEventListener('keydown', onKey, true);
  }, [on, onCancel, onChord]);
}

export function HotkeyRow({ stored, target }: { readonly stored: string; readonly target: boolean }) {
  const app = useApp();
  const { tt } = useI18n();
  const service = hotkeyServiceOf(app);
  const state = useServiceState(service);
  const [recording, setRecording] = useState(false);
  const [failed, setFailed] = useState<string | null>(null);
  const apply = (chord: string) => {
    setRecording(false);
    void applyCaptureHotkey(app, chord, (c) => saveSettingWithRetry(app, 'hotkey', c)).then((o) => setFailed(o.failedChord));
  };
  const cancel = () => setRecording(false);
  useRecording(recording, cancel, apply);
  // The pressed button goes away with each state: focus follows to the one that replaces it.
  useEffect(() => {
    const next = document.getElementById(recording ? 'hotkey-cancel' : 'hotkey-change');
    if (next && document.activeElement === document.body) next.focus({ preventScroll: true });
  }, [recording]);
  const conflict = failed ?? (state?.status === 'conflict' ? state.binding : null);
  const unavailable = !conflict && state?.status === 'unavailable';
  const label = (
    <span className="row row--8">
      <span>{tt('set.keys.capture')}</span>
      {conflict || unavailable ? <Badge tone="danger" icon="fb.error">{tt('set.keys.notWorking')}</Badge> : null}
    </span>
  );
  return (
    <>
      <SettingsRow rowId="hotkey" target={target} label={label} desc={tt('set.keys.captureDesc')}>
        {recording ? (
          <>
            <span className="t-secondary" aria-live="polite">{tt('set.keys.recording')}</span>
            <Button id="hotkey-cancel" size="sm" label={tt('common.cancel')} onClick={cancel} />
          </>
        ) : (
          <>
            <span data-hotkey={stored}><Keycaps combo={stored} /></span>
            <Button id="hotkey-change" size="sm" variant={conflict ? 'primary' : 'secondary'} label={tt('set.keys.change')} onClick={() => setRecording(true)} />
            <Button size="sm" variant="tertiary" label={tt('set.keys.reset')} disabled={isDefaultCaptureHotkey(stored)}
              onClick={() => apply(captureHotkeyDefault())} />
          </>
        )}
      </SettingsRow>
      {conflict ? <InlineMessage tone="error">{tt('set.keys.conflict', { hotkey: conflict })}</InlineMessage> : null}
      {unavailable ? <InlineMessage tone="info">{tt('set.keys.unavailable')}</InlineMessage> : null}
    </>
  );
}
