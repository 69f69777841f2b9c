/**
 * Runs `callback` once the next frame has been painted (two animation frames), or after
 * `fallbackMs` when no frame comes (a hidden tab). Returns a function that cancels it.
 */
export function afterNextPaint(callback: () => void, fallbackMs = 250): () => void {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    cancel();
    callback();
  };
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(run);
  });
  const timer = setTimeout(run, fallbackMs);
  function cancel() {
    done = true;
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  }
  return cancel;
}
