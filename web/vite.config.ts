/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The client only works behind the gateway's default prefix.
export default defineConfig({
  base: '/app/tunebarn/',
  plugins: [react()],
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    cssCodeSplit: false,
    sourcemap: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
  server: {
    proxy: {
      '/app/tunebarn/api': { target: 'http://127.0.0.1:39217', rewrite: (p) => p.replace(/^\/app\/tunebarn/, '') },
    },
  },
  test: {
    // A test file of pure logic starts with `// @vitest-environment node` and skips jsdom's start-up,
    // most of what a small file costs. Only when nothing it imports needs a page: no React, no
    // TanStack Query (which takes a run without `window` for a server), no frame/storage.ts (no
    // localStorage there, so it silently stores nothing), nothing that checks for window or document.
    projects: [
      {
        extends: true,
        test: {
          name: 'client',
          environment: 'jsdom',
          include: ['src/**/*.test.{ts,tsx}'],
          setupFiles: ['src/test-setup.ts'],
          // A ceiling, not an expectation: a waitFor may take 5 s (test-setup.ts), and on a loaded
          // two-core machine a file that renders a list in slices took 8 s where it takes 3.
          testTimeout: 15_000,
        },
      },
      // The stand-in is a Node server: its tests need no page.
      { extends: true, test: { name: 'standin', environment: 'node', include: ['../standin/src/**/*.test.ts'] } },
    ],
  },
});
