/**
 * The browser starts its audio output (on some systems a process of its own) the first time the
 * page plays anything, which held up the first track by a few hundred milliseconds. Opening an
 * audio context, and closing it at once, on the user's first gesture starts the output while they
 * are still choosing what to play. Inside a gesture the context may start, so no autoplay warning.
 * Returns a function that stops waiting for the gesture.
 */
export function warmAudioOutputOnFirstGesture(target: Window & typeof globalThis = window): () => void {
  const Context: typeof AudioContext | undefined = target.AudioContext;
  if (!Context) return () => undefined;
  const events = ['pointerdown', 'keydown'] as const;
  const warm = () => {
    stop();
    try {
      void new Context().close().catch(() => undefined);
    } catch {
      // No audio output to start: the first track will say so itself.
    }
  };
  const stop = () => {
    for (const e of events) target.removeEventListener(e, warm, true);
  };
  for (const e of events) target.addEventListener(e, warm, { capture: true, passive: true });
  return stop;
}
