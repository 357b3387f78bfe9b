// Builds the web UI that the host embeds, and configures its unit tests.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  root: 'assets',
  base: './',
  publicDir: false,
  build: {
    outDir: '../build/web',
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    reportCompressedSize: false,
  },
  esbuild: { jsx: 'automatic' },
  test: {
    root: '.',
    include: ['web/**/*.test.{ts,tsx}', 'assets/**/*.test.ts', 'testing/**/*.test.ts'],
    environment: 'node',
    // Dates and zones are tested under a zone with daylight saving.
    env: { TZ: 'America/New_York' },
    benchmark: { include: ['bench/**/*.bench.ts'] },
  },
});
