// Lint rules for the web UI, including the one table of folder layers.
import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import importPlugin from 'eslint-plugin-import';
import globals from 'globals';

// Lowest layer first: a folder may import from its own layer or a lower one.
// A new folder gets its row here before its first file. Services without UI sit
// beside one another above the app; the host transports (net) sit beside the
// store, as both only speak to the host; the editor and menus, then the secondary
// windows' content, sit between the views and the shell; onboarding, shown in
// place of the shell, just below it.
const layers = [
  ['core'], ['i18n'], ['store', 'net'], ['commands'], ['app'],
  ['lock', 'sync', 'accounts', 'desktop', 'backup', 'sharing', 'ai', 'sources'],
  ['ui'], ['views'], ['editor', 'menus'], ['windows'], ['onboarding'], ['shell'],
];

// The rooms of web/app, lowest first, in the same way. The files at the top of
// web/app compose a window (app object, service list, boot, mount, React root)
// and sit above every room; the window's background services share the last row.
const appRooms = [
  ['build'], ['routing'], ['bridge'], ['settings', 'diagnostics'], ['members'], ['windows'],
  ['lifecycle'], ['boot'], ['data'], ['timer', 'tray', 'hotkey', 'reminders', 'updates', 'tour'],
];
const appRoot = './web/app/*';

const appRoomZones = appRooms.flatMap((rooms, rank) => {
  const higher = [...appRooms.slice(rank + 1).flat().map((h) => `./web/app/${h}/**`), appRoot];
  return rooms.map((room) => ({
    target: `./web/app/${room}/**`,
    from: higher,
    message: `web/app/${room} sits below the rooms it imports from here.`,
  }));
});

const layerZones = layers.flatMap((folders, rank) => {
  const higher = layers.slice(rank + 1).flat();
  if (higher.length === 0) return [];
  return folders.map((folder) => ({
    target: `./web/${folder}`,
    from: higher.map((h) => `./web/${h}`),
    message: `web/${folder} sits below the layers it imports from here.`,
  }));
});

export default tseslint.config(
  { ignores: ['node_modules/**', 'build/**', 'dist/**'] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    languageOptions: {
      ecmaVersion: 2023,
      sourceType: 'module',
      globals: { ...globals.browser, ...globals.node },
    },
    plugins: { import: importPlugin },
    // The node resolver must know the TypeScript extensions, or no import
    // resolves and the layer zones below check nothing.
    settings: { 'import/resolver': { node: { extensions: ['.ts', '.tsx', '.js', '.json'] } } },
    rules: {
      'import/no-restricted-paths': ['error', { zones: [...layerZones, ...appRoomZones] }],
      'import/no-default-export': 'error',
      '@typescript-eslint/no-explicit-any': 'error',
      '@typescript-eslint/consistent-type-imports': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'no-restricted-imports': [
        'error',
        {
          paths: [
            { name: 'zustand', message: 'Stores live in web/store (zustand/vanilla).' },
          ],
          patterns: [
            { group: ['**/index', '**/index.ts'], message: 'Import the module itself, not a barrel.' },
          ],
        },
      ],
    },
  },
  {
    // Tests and their helpers may mount a whole window from a lower layer.
    files: ['web/**/*.test.{ts,tsx}', 'web/**/testing/**'],
    rules: { 'import/no-restricted-paths': 'off' },
  },
  {
    // Tool configuration files must default-export their config.
    files: ['*.config.{js,ts}'],
    rules: { 'import/no-default-export': 'off' },
  },
  {
    files: ['web/core/**'],
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: "CallExpression[callee.object.name='Date'][callee.property.name='now']", message: 'The core is pure: take the time as an argument.' },
        { selector: "CallExpression[callee.object.name='Math'][callee.property.name='random']", message: 'The core is pure: take randomness as an argument.' },
      ],
    },
  },
);
