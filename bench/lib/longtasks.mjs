// Main-thread long tasks (Chromium's PerformanceObserver "longtask": tasks over 50 ms), for the
// client benchmarks. Install the observer on the context before its page opens, then take the
// tasks phase by phase: each take returns what ran since the previous one and starts afresh.
//
//   await installLongTaskObserver(context);
//   const page = await context.newPage(); ...
//   await takeLongestTask(page);                  // drop what the start-up left
//   ...measured phase...
//   const { longest, count } = await takeLongestTask(page);

/** Records every long task of the context's pages in `window.__longTasks`. */
export async function installLongTaskObserver(context) {
  await context.addInitScript(() => {
    window.__longTasks = [];
    window.__longTaskObserver = new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__longTasks.push(e.duration);
    });
    window.__longTaskObserver.observe({ type: 'longtask', buffered: true });
  });
}

/** The durations (ms) of the long tasks since the last take, in order; clears them. */
export async function takeLongTasks(page) {
  return page.evaluate(() => {
    // Entries the observer has not delivered yet count too.
    const pending = window.__longTaskObserver?.takeRecords() ?? [];
    const tasks = [...(window.__longTasks ?? []), ...pending.map((e) => e.duration)];
    window.__longTasks = [];
    return tasks;
  });
}

/** { longest, count }: the longest long task (0 when none) and how many there were since the last take. */
export async function takeLongestTask(page) {
  const tasks = await takeLongTasks(page);
  return { longest: tasks.length ? Math.max(...tasks) : 0, count: tasks.length };
}

/**
 * The most CPU time (ms) one task of the page's main thread took between start() and stop(),
 * from a Chromium trace (thread time of its RunTask events): unlike a long task's wall time, a
 * loaded machine does not inflate it.
 */
export function taskCpuTracer(cdp) {
  let traced = [];
  cdp.on('Tracing.dataCollected', (e) => traced.push(...e.value));
  return {
    async start() {
      traced = [];
      await cdp.send('Tracing.start', { categories: 'disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
    },
    async stop() {
      const complete = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
      await cdp.send('Tracing.end');
      await complete;
      const mains = new Set(traced.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
      let most = 0;
      for (const e of traced) if (e.ph === 'X' && e.name === 'RunTask' && mains.has(`${e.pid}:${e.tid}`)) most = Math.max(most, (e.tdur ?? 0) / 1000);
      traced = [];
      return most;
    },
  };
}
