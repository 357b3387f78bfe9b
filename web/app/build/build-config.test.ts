import { expect, it } from 'vitest';
import { buildConfig, defaultBuildConfig, resolveBuildConfig } from './build-config';
import committed from './build-config.json';

it('uses the committed configuration, frozen', () => {
  expect(buildConfig).toEqual(committed);
  expect(Object.isFrozen(buildConfig)).toBe(true);
});

it('falls back to the defaults, which switch the linked features off, without a configuration', () => {
  expect(resolveBuildConfig(undefined)).toBe(defaultBuildConfig);
  expect(defaultBuildConfig).toMatchObject({ UPDATE_MANIFEST_URL: null, USER_GUIDE_URL: null, PRIVACY_URL: null, TERMS_URL: null });
});

it('reads a key the file leaves out, or gives as a non-string, as none', () => {
  expect(resolveBuildConfig({ SUPPORT_EMAIL: 7, TERMS_URL: 'https://t.example/' })).toMatchObject({
    SUPPORT_EMAIL: null, TERMS_URL: 'https://t.example/', ONLINE_WEB_APP_ORIGIN: null,
  });
});
