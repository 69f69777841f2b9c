// Used only when no gateway build exists: serves the built client under the
// gateway prefix and forwards the backend paths to the stand-in.
import { defineConfig } from 'vite';

const target = process.env.E2E_STANDIN_URL ?? 'http://127.0.0.1:39217';
const strip = (p: string) => p.replace(/^\/app\/tunebarn/, '');

export default defineConfig({
  base: '/app/tunebarn/',
  root: new URL('..', import.meta.url).pathname,
  // run.mjs builds into a directory of its own; web/dist is the fallback for manual runs.
  build: { outDir: process.env.E2E_DIST_DIR ?? 'dist' },
  preview: {
    proxy: {
      '/app/tunebarn/api': { target, rewrite: strip, ws: false },
      '/app/tunebarn/healthz': { target, rewrite: strip },
    },
  },
});
