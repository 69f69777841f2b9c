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
 * loaded machine does not inflate it. After stop(), `costliest` holds what that task did: its
 * trace events by name with the CPU time each spent itself (children excluded), most first.
 */
export function taskCpuTracer(cdp) {
  let traced = [];
  cdp.on('Tracing.dataCollected', (e) => traced.push(...e.value));
  const tracer = {
    costliest: [],
    async start() {
      traced = [];
      await cdp.send('Tracing.start', { categories: 'disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
    },
    async stop() {
      const complete = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
      await cdp.send('Tracing.end');
      await complete;
      const mains = new Set(traced.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
      const main = traced.filter((e) => e.ph === 'X' && mains.has(`${e.pid}:${e.tid}`));
      let top = null;
      for (const e of main) if (e.name === 'RunTask' && (!top || (e.tdur ?? 0) > (top.tdur ?? 0))) top = e;
      tracer.costliest = top ? selfTimes(top, main) : [];
      traced = [];
      return top ? (top.tdur ?? 0) / 1000 : 0;
    },
  };
  return tracer;
}

/** [name, ms] of the events inside `task` (itself included), by the CPU time each spent outside its children. */
function selfTimes(task, events) {
  const end = task.ts + task.dur;
  const inside = events
    .filter((e) => e.tid === task.tid && e.pid === task.pid && e.ts >= task.ts && e.ts + (e.dur ?? 0) <= end && e.tdur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = new Map();
  const stack = [];
  const close = (e) => self.set(e.name, (self.get(e.name) ?? 0) + e.own);
  for (const e of inside) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) close(stack.pop());
    const item = { name: e.name === 'FunctionCall' && e.args?.data?.functionName ? `FunctionCall ${e.args.data.functionName}` : e.name, ts: e.ts, dur: e.dur, own: e.tdur };
    if (stack.length) stack.at(-1).own -= e.tdur;
    stack.push(item);
  }
  while (stack.length) close(stack.pop());
  return [...self].map(([name, us]) => [name, us / 1000]).filter(([, ms]) => ms >= 0.5).sort((a, b) => b[1] - a[1]);
}
