import { applySessionMetadata, type SessionMetadata } from '../mediaSession';

/** Runs applySessionMetadata against a stub media session and answers what it set. */
export function applySessionMetadataForTest(meta: SessionMetadata | null, playing = false) {
  const stub: { metadata: unknown; playbackState: string } = { metadata: undefined, playbackState: '' };
  const nav = navigator as unknown as { mediaSession?: unknown };
  const had = Object.prototype.hasOwnProperty.call(nav, 'mediaSession');
  const before = nav.mediaSession;
  Object.defineProperty(navigator, 'mediaSession', { value: stub, configurable: true });
  try {
    applySessionMetadata(meta, playing);
    return { metadata: stub.metadata, playbackState: stub.playbackState };
  } finally {
    if (had) Object.defineProperty(navigator, 'mediaSession', { value: before, configurable: true });
    else delete (nav as Record<string, unknown>).mediaSession;
  }
}
