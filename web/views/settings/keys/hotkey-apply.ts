// Applying a new capture hotkey: through the hotkey service when the window
// has one, else registered with the platform and stored only when it took.
import type { AppContainer } from '../../../app/app';
import { tryRegisterHotkey, type HotkeyClient } from '../../../commands/keyboard/capture-chord';
import type { PreferenceWriteResult } from '../../../store/preference-store';

export type HotkeyStatus = { readonly status: string; readonly binding: string; readonly reason?: string };
export type HotkeyService = {
  state(): HotkeyStatus;
  subscribe(listener: () => void): () => void;
  change(chord: string): Promise<{ readonly status: string }>;
};

type HotkeyApp = Pick<AppContainer, 'services' | 'feedback' | 'platform'>;

/** The main window's hotkey service, once the global-hotkey service has landed. */
export const hotkeyServiceOf = (app: HotkeyApp): HotkeyService | null => app.services.hotkey;

/** The platform's global-shortcut client; without one a chord is stored as typed. */
export const hotkeyClientOf = (app: HotkeyApp): HotkeyClient | null => app.platform.hotkey ?? null;

export type ApplyOutcome = { readonly failedChord: string | null };

export async function applyCaptureHotkey(
  app: HotkeyApp,
  chord: string,
  save: (chord: string) => PreferenceWriteResult | null,
  client?: HotkeyClient | null,
): Promise<ApplyOutcome> {
  const service = hotkeyServiceOf(app);
  if (service) {
    try {
      await service.change(chord);
    } catch (error) {
      console.error('[keyboard] the capture hotkey could not be changed', error);
      app.feedback.error({ key: 'admin.err.generic', group: 'hotkey:change' });
    }
    return { failedChord: null };
  }
  const answer = await tryRegisterHotkey(client === undefined ? hotkeyClientOf(app) : client, chord);
  if (answer.status !== 'ok') return { failedChord: chord };
  save(chord);
  return { failedChord: null };
}
