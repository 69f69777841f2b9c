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
