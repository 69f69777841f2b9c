// The full player's backdrop: the book's cover, blurred. A CSS blur over the whole screen is
// rastered again under every change in front of it (each step of the chapter slider) and costs a
// software renderer most of a core; here the cover is decoded and shrunk off the main thread once,
// softened on a small canvas, and the browser only stretches that canvas.
import { useEffect, useRef } from 'react';
import { useFrameServices } from '../frame/FrameContext';
import { useShelf } from './shelfState';
import { withVersion } from './BookCover';

/** Side of the canvas in pixels: enough for colour and shape, small enough to blur for free. */
export const BACKDROP_PIXELS = 32;

export function BookBackdrop({ bookId }: { bookId: string }) {
  const { api } = useFrameServices();
  const refresh = useShelf((s) => s.refresh);
  const canvas = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const abort = new AbortController();
    const el = canvas.current;
    // Without off-thread decoding there is no backdrop (and no canvas to ask for).
    if (!el || typeof createImageBitmap !== 'function') return;
    const ctx = el.getContext('2d');
    if (!ctx) return;
    ctx.clearRect(0, 0, el.width, el.height);
    // The same address as the cover in front of it: the browser's cache answers it.
    void api
      .audiobookCoverUrl(bookId, 1024)
      .then((url) => fetch(withVersion(url, refresh), { signal: abort.signal }))
      .then((res) => (res.ok ? res.blob() : Promise.reject(new Error(`cover: HTTP ${res.status}`))))
      .then((blob) => createImageBitmap(blob, { resizeWidth: BACKDROP_PIXELS, resizeHeight: BACKDROP_PIXELS, resizeQuality: 'high' }))
      .then((bitmap) => {
        if (abort.signal.aborted) return bitmap.close();
        ctx.filter = 'blur(1.5px) saturate(1.2)';
        ctx.drawImage(bitmap, 0, 0, el.width, el.height);
        bitmap.close();
      })
      .catch(() => {
        /* no cover, or it cannot be read: the plain background shows */
      });
    return () => abort.abort();
  }, [api, bookId, refresh]);

  return <canvas ref={canvas} className="audiobook-player__backdrop" width={BACKDROP_PIXELS} height={BACKDROP_PIXELS} aria-hidden="true" />;
}
