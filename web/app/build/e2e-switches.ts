// What the end-to-end build's host passes on from its NIVORA_E2E_* variables.
// Behind the build's own constant, so that other builds drop the reading.

/** The reminder poll's interval the host was asked for, if any. */
export function e2eReminderPollMs(global: object = globalThis): number | undefined {
  if (__NIVORA_BUILD_IDENTITY__ !== 'e2e') return undefined;
  const value: unknown = (global as Record<string, unknown>).__NIVORA_E2E_REMINDER_POLL_MS__;
  return typeof value === 'number' && Number.isInteger(value) && value > 0 ? value : undefined;
}

/** Whether the main window may open first-run onboarding: always, except in an end-to-end run that did not ask. */
export function onboardingAllowed(global: object = globalThis): boolean {
  if (__NIVORA_BUILD_IDENTITY__ !== 'e2e') return true;
  return (global as Record<string, unknown>).__NIVORA_E2E_ONBOARDING__ === true;
}

/** The online service address an end-to-end run points at its test server, if any. */
export function e2eOnlineServiceUrl(global: object = globalThis): string | undefined {
  if (__NIVORA_BUILD_IDENTITY__ !== 'e2e') return undefined;
  const value: unknown = (global as Record<string, unknown>).__NIVORA_E2E_ONLINE_SERVICE_URL__;
  return typeof value === 'string' && value !== '' ? value : undefined;
}
