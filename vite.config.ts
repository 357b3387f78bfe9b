// Builds the web UI that the host embeds, and configures its unit tests.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import buildSettings from './web/app/build/build-config.json' with { type: 'json' };

const page = (name: string) => fileURLToPath(new URL(`./assets/${name}`, import.meta.url));
// End-to-end builds also carry the token and icon gallery for screenshots, in
// a folder of their own so that the release host never embeds it.
const e2e = process.env.NIVORA_BUILD_IDENTITY === 'e2e';
const e2ePages: Record<string, string> = e2e ? { gallery: page('gallery.html') } : {};

// React and the message catalogue, which every window needs before it draws,
// sit in chunks of their own beside the entry: the page preloads them, so the
// host serves all three at once and the entry holds only the app's own code.
function startupChunkOf(id: string): string | undefined {
  if (/[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]/.test(id)) return 'react';
  if (/[\\/]assets[\\/]catalogue[\\/]/.test(id)) return 'catalogue';
  return undefined;
}

export default defineConfig({
  root: 'assets',
  base: './',
  publicDir: false,
  build: {
    outDir: e2e ? '../build/web-e2e' : '../build/web',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    reportCompressedSize: false,
    rollupOptions: { input: { index: page('index.html'), ...e2ePages }, output: { manualChunks: startupChunkOf } },
  },
  // One committed file holds the build's addresses; every window reads them frozen.
  define: {
    __NIVORA_BUILD_CONFIG__: JSON.stringify(buildSettings),
    // Code behind a comparison with it is dropped from the other builds.
    __NIVORA_BUILD_IDENTITY__: JSON.stringify(e2e ? 'e2e' : 'release'),
  },
  esbuild: { jsx: 'automatic' },
  test: {
    root: '.',
    include: ['web/**/*.test.{ts,tsx}', 'assets/**/*.test.ts', 'testing/**/*.test.ts'],
    environment: 'node',
    // Store tests drive the real plugin with durable commits; a slow CI disk needs the room.
    testTimeout: 15000,
    // Dates and zones are tested under a zone with daylight saving.
    env: { TZ: 'America/New_York' },
    setupFiles: ['web/ui/testing/dom-waits.ts'],
    benchmark: { include: ['bench/**/*.bench.ts'] },
  },
});
