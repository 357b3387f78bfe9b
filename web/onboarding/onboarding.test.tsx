// @vitest-environment jsdom
// Onboarding on a real store: the finisher's writes, seeding and removing the
// sample, and the wizard's keyboard rules.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { themes } from '../../assets/theme/catalogue';
import { AppRoot } from '../app/AppRoot';
import type { AppContainer } from '../app/app';
import { appsOnStore } from '../app/testing/app-on-store';
import { rows } from '../store/testing/fixtures';
import { createOnboardingFinisher, type FinisherDeps } from './finisher';
import { onboardingFinisherOf } from './onboarding-app';
import { onboardingDefaults, type OnboardingChoices } from './onboarding-model';
import { OnboardingWizard } from './OnboardingWizard';
import { ExternalTitleBar } from '../shell/crash/ExternalTitleBar';
import { chooseRescueTarget, deleteSampleData } from './sample-delete';
import { seedSample } from './sample-seed';
import { makeList } from '../commands/testing/fixtures';
import { createTokenStore } from '../accounts/token-store';
import { WizardImportScreen } from '../shell/boot/FirstRunWizard';
import { importOrAsk } from './wizard-import';

afterEach(cleanup);

const DEVICE: OnboardingChoices = { language: 'ar', theme: 'simple', mode: 'dark', location: 'device', start: 'empty' };

describe('onboardingDefaults', () => {
  it.each<[string, string[], typeof themes, { language: string; theme: string }]>([
    ['an Arabic system with the catalogue', ['ar_EG.UTF-8'], themes, { language: 'ar', theme: 'simple' }],
    ['no locale', [], themes, { language: 'en', theme: 'simple' }],
    ['a catalogue without a default', ['en-US'], themes.filter((t) => !t.default).slice(1), { language: 'en', theme: themes.filter((t) => !t.default)[1]?.id ?? '' }],
  ])('%s', (_, locales, catalogue, expected) => {
    expect(onboardingDefaults(locales, catalogue)).toEqual({ ...expected, mode: 'system', density: 'comfortable', digits: 'latn', start: 'empty' });
  });

  it('refuses an empty catalogue', () => {
    expect(() => onboardingDefaults(['en'], [])).toThrow('onboarding: the theme catalogue is empty');
  });
});

describe('the finisher', () => {
  const store = appsOnStore();
  const liveLists = (app: { executor: Parameters<typeof rows>[0] }) =>
    rows(app.executor, 'SELECT title, is_default, is_sample FROM lists WHERE deleted_at IS NULL ORDER BY "order", id');

  it('sets the device store up once, in the system language, whatever the wizard chose', async () => {
    const w = await store.open([]);
    const finisher = onboardingFinisherOf(w.app);
    expect(await finisher.finish(DEVICE)).toEqual({ ok: true, createdDefaultList: true, sampleSeeded: false, location: 'device' });
    // The second run: the skipped-setup banner's "Finish setup".
    expect(await finisher.finish(DEVICE)).toMatchObject({ ok: true, createdDefaultList: false });
    expect(await liveLists(w)).toEqual([{ title: 'My tasks', is_default: 1, is_sample: 0 }]);
    expect(await rows(w.executor, "SELECT COUNT(*) AS n FROM device_meta WHERE key = 'store_initialised_at'")).toEqual([{ n: 1 }]);
    // Stored even where they equal the defaults, so the next start is no first launch.
    expect(w.app.platform.storage.keys('nivora.pref.')).toEqual(expect.arrayContaining(['language', 'theme', 'mode', 'density', 'digits'].map((k) => `nivora.pref.${k}`)));
    expect(w.app.settings.get()).toMatchObject({ language: 'ar', mode: 'dark', density: 'comfortable', digits: 'latn' });
  });

  // A synced location takes its lists from its server: the store is left as it is.
  it.each(['online', 'server'] as const)('adds no list for the location %s', async (location) => {
    const w = await store.open([]);
    expect(await onboardingFinisherOf(w.app).finish({ ...DEVICE, location })).toEqual({ ok: true, createdDefaultList: false, sampleSeeded: false, location });
    expect(await liveLists(w)).toEqual([]);
    expect(await rows(w.executor, 'SELECT COUNT(*) AS n FROM device_meta WHERE key = \'store_initialised_at\'')).toEqual([{ n: 0 }]);
  });

  it('seeds the sample into the first list once, reusing a tag of the same name', async () => {
    const w = await store.open([{ kind: 'tag.insert', row: { id: 'tg_mine', name: 'bills', color: 'red' } }]);
    const finisher = onboardingFinisherOf(w.app);
    expect(await finisher.finish({ ...DEVICE, language: 'en', start: 'sample' })).toMatchObject({ ok: true, createdDefaultList: true, sampleSeeded: true });
    // Seeding again writes nothing and still succeeds.
    expect(await finisher.finish({ ...DEVICE, language: 'en', start: 'sample' })).toMatchObject({ ok: true, sampleSeeded: true });
    const lists = await liveLists(w);
    expect(lists.filter((l) => l.is_default === 1)).toEqual([{ title: 'My tasks', is_default: 1, is_sample: 0 }]);
    expect(lists).toHaveLength(8);
    expect(await rows(w.executor, 'SELECT COUNT(*) AS n FROM tasks WHERE is_sample = 1')).toEqual([{ n: 29 }]);
    const defaultId = 'SELECT id FROM lists WHERE is_default = 1';
    expect(await rows(w.executor, `SELECT title FROM tasks WHERE list_id = (${defaultId}) ORDER BY title`)).toEqual([{ title: 'Call Mum' }, { title: 'Renew passport' }]);
    expect(await rows(w.executor, "SELECT t.title FROM tasks t JOIN task_tags x ON x.task_id = t.id WHERE x.tag_id = 'tg_mine' ORDER BY t.title"))
      .toEqual([{ title: 'Invoice September retainer' }, { title: 'Pay rent' }, { title: 'Renew software licences' }]);
    expect(await rows(w.executor, "SELECT is_sample FROM tags WHERE id = 'tg_mine'")).toEqual([{ is_sample: 0 }]);
  });

  it.each<[string, Partial<FinisherDeps>, string]>([
    ['a store that cannot be read', { store: { read: () => Promise.reject(new Error('io')), apply: async () => undefined } }, 'store'],
    ['no sample facility', { seed: null }, 'sample'],
    ['a seed that fails', { seed: () => Promise.reject(new Error('io')) }, 'sample'],
    ['preferences that are not written', { settings: { setMany: () => ({ ok: true, keys: [], persisted: false }), persist: () => ({ persisted: true }) } }, 'preferences'],
    ['preferences refused', { settings: { setMany: () => ({ ok: false, key: 'theme', reason: 'invalid' }), persist: () => ({ persisted: true }) } }, 'preferences'],
    ['preferences that cannot be persisted', { settings: { setMany: () => ({ ok: true, keys: [], persisted: true }), persist: () => ({ persisted: false }) } }, 'preferences'],
  ])('answers the reason for %s', async (_, over, reason) => {
    const deps: FinisherDeps = {
      settings: { setMany: () => ({ ok: true, keys: [], persisted: true }), persist: () => ({ persisted: true }) },
      store: { read: async () => ({ marker: null, source: 'device', lists: [] }), apply: async () => undefined },
      defaultListTitle: 'My tasks', clock: () => new Date('2026-03-01T10:00:00Z'), ids: { next: (p) => `${p}_1` }, seed: async () => true,
      ...over,
    };
    expect(await createOnboardingFinisher(deps).finish({ ...DEVICE, start: 'sample' })).toEqual({ ok: false, reason });
  });
});

describe('removing the sample', () => {
  const store = appsOnStore();

  it.each<[string, Parameters<typeof chooseRescueTarget>, ReturnType<typeof chooseRescueTarget>]>([
    ['the device keeps tasks in its own default list', [[makeList({ id: 'smp', isDefault: true, isSample: true }), makeList({ id: 'home', isDefault: true })], 'device'], { kind: 'existing', listId: 'home' }],
    ['a device without one creates it', [[makeList({ id: 'other' })], 'device'], { kind: 'create' }],
    ['a synced source takes its first own list by order', [[makeList({ id: 'b', order: 2 }), makeList({ id: 'a', order: 1 }), makeList({ id: 's', order: 0, isSample: true })], 'synced'], { kind: 'existing', listId: 'a' }],
    ['a synced source with only sample lists has none', [[makeList({ id: 's', isSample: true })], 'synced'], { kind: 'none' }],
  ])('%s', (_, args, expected) => {
    expect(chooseRescueTarget(...args)).toEqual(expected);
  });

  it('creates the default list on a device without one and moves the user\'s task into it', async () => {
    const w = await store.open([]);
    const repos = w.app.repos as unknown as Parameters<typeof seedSample>[0]['repos'];
    await seedSample({ repos, lang: 'en', now: new Date(), deviceId: 'dev_test', ids: { next: (p) => `${p}_1` }, allDayReminderTime: '09:00' });
    await repos.apply([{ kind: 'task.insert', row: { id: 'task_own', listId: 'list_smp_l-groceries', title: 'Olive oil' } }], { now: new Date().toISOString(), origin: 'command' });
    await deleteSampleData(w.app);
    expect(await rows(w.executor, 'SELECT title, is_default, is_sample FROM lists WHERE deleted_at IS NULL')).toEqual([{ title: 'My tasks', is_default: 1, is_sample: 0 }]);
    expect(await rows(w.executor, "SELECT l.title FROM tasks t JOIN lists l ON l.id = t.list_id WHERE t.id = 'task_own' AND t.deleted_at IS NULL")).toEqual([{ title: 'My tasks' }]);
  });
});

describe('the wizard', () => {
  const store = appsOnStore();

  async function wizardOn(): Promise<AppContainer> {
    const { app } = await store.open([]);
    app.ui.patch({ custom: { kind: 'onb', model: {} }, onb: { step: 'language' } });
    render(<AppRoot container={app}><OnboardingWizard /></AppRoot>);
    return app;
  }
  const title = () => screen.getByRole('heading', { level: 1 });

  it('moves on with Enter outside buttons and choices, focusing the new title', async () => {
    const app = await wizardOn();
    expect(title().textContent).toBe('Choose your language');
    // On a radio choice Enter is the choice's own.
    fireEvent.keyDown(screen.getAllByRole('radio')[0] as HTMLElement, { key: 'Enter' });
    expect(app.ui.get().onb?.step).toBe('language');
    await act(async () => void fireEvent.keyDown(title(), { key: 'Enter' }));
    expect(title().textContent).toBe('Choose how Nivora looks');
    expect(document.activeElement).toBe(title());
    // With an overlay open, Enter belongs to it.
    act(() => app.ui.patch({ overlay: { type: 'deleteSample' } }));
    fireEvent.keyDown(title(), { key: 'Enter' });
    expect(app.ui.get().onb?.step).toBe('look');
  });

  it('leaves the location step for Nivora Online only once the sign-up left tokens', async () => {
    const { app } = await store.open([]);
    app.ui.patch({ custom: { kind: 'onb', model: {} }, onb: { step: 'location', location: 'online' } });
    render(<AppRoot container={app}><OnboardingWizard /></AppRoot>);
    const signUp = { type: 'signIn', src: 'online', step: 'signUp', sourceId: 'online' };
    const continueOnce = async (signedIn: boolean) => {
      await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Continue' })));
      expect(app.ui.get().overlay).toEqual(signUp);
      if (signedIn) await createTokenStore({ secrets: app.platform.secrets, clock: app.platform.clock }).save('online', { access_token: 'a', refresh_token: 'r' });
      await act(async () => app.ui.patch({ overlay: null }));
    };
    // Abandoned: the step stays, without the error callout.
    await continueOnce(false);
    expect(app.ui.get().onb?.step).toBe('location');
    expect(screen.queryByRole('alert')).toBeNull();
    await continueOnce(true);
    expect(app.ui.get().onb?.step).toBe('start');
  });

  it('shows the callout when a window control fails', async () => {
    const { app } = await store.open([]);
    const windows = app.platform.windows as { minimize: () => Promise<unknown> };
    windows.minimize = () => Promise.reject(new Error('no window manager'));
    app.ui.patch({ custom: { kind: 'onb', model: {} }, onb: { step: 'language' } });
    render(<AppRoot container={app}><OnboardingWizard titleBar={(onFail) => <ExternalTitleBar scope="tour" onFail={onFail} />} /></AppRoot>);
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Minimize' })));
    expect(screen.getByRole('alert').textContent).toContain('Couldn’t complete that. Try again.');
  });

  it('turns Light off while a dark-only theme is chosen', async () => {
    await wizardOn();
    await act(async () => void fireEvent.keyDown(title(), { key: 'Enter' }));
    const darkOnly = themes.find((t) => t.darkOnly);
    if (!darkOnly) throw new Error('the catalogue has no dark-only theme');
    await act(async () => void fireEvent.click(document.querySelector(`[data-act="onbTheme"][data-arg="${darkOnly.id}"]`) as HTMLElement));
    const light = document.querySelector('[data-act="onbMode"][data-arg="light"]');
    expect(light?.getAttribute('aria-disabled')).toBe('true');
    expect(document.querySelector('[data-act="onbMode"][aria-checked="true"]')?.getAttribute('data-arg')).toBe('dark');
  });

  it('leaves a failed import for the start step by Back, with the store as it was', async () => {
    const w = await store.open([{ kind: 'list.insert', row: { id: 'l_def', title: 'My tasks', order: 0, isDefault: true } }]);
    w.app.ui.patch({ custom: { kind: 'onb', model: {} }, onb: { step: 'start' } });
    render(<AppRoot container={w.app}><OnboardingWizard importScreen={(p) => <WizardImportScreen {...p} />} /></AppRoot>);
    const picked = { name: 'notes.json', bytes: new TextEncoder().encode('{"todo": ["not a backup"]}') };
    await act(async () => void expect(await importOrAsk(w.app, { kind: 'backup', picked })).toBe('started'));
    await screen.findByRole('heading', { name: 'The import failed' });
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
    await act(async () => void fireEvent.click(screen.getByRole('button', { name: 'Back' })));
    expect(title().textContent).toBe('How do you want to start?');
    expect(w.app.feedback.store.getState().toasts).toEqual([]);
    expect(await rows(w.executor, 'SELECT title FROM lists WHERE deleted_at IS NULL')).toEqual([{ title: 'My tasks' }]);
  });
});
