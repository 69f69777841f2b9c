#!/usr/bin/env node
// Runs the browser tests: `node web/e2e/run.mjs [playwright args]`.
// Uses $FNOS_GATEWAY_BIN (or a build under build/) when there is one; otherwise
// builds the client and serves it with a preview server in the gateway's place.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const repo = resolve(web, '..');
const bin = (name) => join(web, 'node_modules/.bin', name);

// E2E_PREVIEW=1 tests the client as it stands in web/src, without a gateway build (whose
// embedded client may be older).
const gateway = process.env.E2E_PREVIEW
  ? undefined
  : [process.env.FNOS_GATEWAY_BIN, join(repo, 'build/release/gateway/fnos-gateway'), join(repo, 'build/test/gateway/fnos-gateway')]
      .filter(Boolean)
      .find((p) => existsSync(p));

if (!existsSync('/usr/bin/chromium')) {
  console.error('e2e: /usr/bin/chromium is missing (apt-get install chromium fonts-noto-cjk)');
  process.exit(1);
}

const env = { ...process.env };
let privateDist = null;
if (gateway) {
  env.FNOS_GATEWAY_BIN = gateway;
} else {
  // A build of our own: web/dist is shared with everyone else's builds and may change mid-run.
  privateDist = mkdtempSync(join(tmpdir(), 'tunebarn-e2e-dist-'));
  console.log(`e2e: no gateway build found; building the client into ${privateDist} for the preview server`);
  const built = spawnSync(bin('vite'), ['build', '--outDir', privateDist, '--emptyOutDir'], { cwd: web, stdio: 'inherit' });
  if (built.status !== 0) process.exit(built.status ?? 1);
  env.E2E_DIST_DIR = privateDist;
}

const result = spawnSync(bin('playwright'), ['test', '-c', join(web, 'e2e/playwright.config.ts'), ...process.argv.slice(2)], {
  cwd: web,
  stdio: 'inherit',
  env,
});
if (privateDist) rmSync(privateDist, { recursive: true, force: true });
process.exit(result.status ?? 1);
