#!/usr/bin/env node
// Runs the browser tests: `node web/e2e/run.mjs [playwright args]`.
// Uses $FNOS_GATEWAY_BIN (or a build under build/) when there is one; otherwise
// builds the client and serves it with a preview server in the gateway's place.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const repo = resolve(web, '..');
const bin = (name) => join(web, 'node_modules/.bin', name);

const gateway = [process.env.FNOS_GATEWAY_BIN, join(repo, 'build/release/gateway/fnos-gateway'), join(repo, 'build/test/gateway/fnos-gateway')]
  .filter(Boolean)
  .find((p) => existsSync(p));

if (!existsSync('/usr/bin/chromium')) {
  console.error('e2e: /usr/bin/chromium is missing (apt-get install chromium fonts-noto-cjk)');
  process.exit(1);
}

if (!gateway) {
  console.log('e2e: no gateway build found; building the client for the preview server');
  const built = spawnSync(bin('vite'), ['build'], { cwd: web, stdio: 'inherit' });
  if (built.status !== 0) process.exit(built.status ?? 1);
}

const result = spawnSync(bin('playwright'), ['test', '-c', join(web, 'e2e/playwright.config.ts'), ...process.argv.slice(2)], {
  cwd: web,
  stdio: 'inherit',
  env: gateway ? { ...process.env, FNOS_GATEWAY_BIN: gateway } : process.env,
});
process.exit(result.status ?? 1);
