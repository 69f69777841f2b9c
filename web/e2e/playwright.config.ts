import { defineConfig } from '@playwright/test';

// Each run keeps its artefacts apart: several runs may share this tree, and a run empties its output folder first.
process.env.E2E_OUTPUT_DIR ??= `../test-results/e2e-${new Date().toISOString().replace(/[:.]/g, '-')}-${process.pid}`;

export default defineConfig({
  testDir: '.',
  testMatch: '**/*.e2e.ts',
  outputDir: process.env.E2E_OUTPUT_DIR,
  // Each worker starts its own stand-in and gateway (fixtures.ts); within a worker every test
  // resets its stand-in, so the tests of one worker run one at a time.
  workers: Number(process.env.E2E_WORKERS) || 2,
  fullyParallel: false,
  retries: 0,
  // The machines running these are shared and slow; these are ceilings, not expectations.
  timeout: 90_000,
  expect: { timeout: 15_000 },
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    locale: 'zh-CN',
    viewport: { width: 1280, height: 800 },
    // Recording a trace for every test (a screencast and a DOM snapshot per action) took about a third
    // of chromium's CPU and is thrown away when the test passes: E2E_TRACE=1 turns it on for a rerun.
    // A failure still leaves its screenshot and a snapshot of the page in error-context.md.
    trace: process.env.E2E_TRACE ? 'retain-on-failure' : 'off',
    screenshot: 'only-on-failure',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
      ],
    },
  },
});
