import { coverWithoutSize } from '../shared/cover';
import { PLAY_MODE_LABELS, type PlayMode } from './playModes';
import { artistLabel, type Track } from './track';

export interface SessionArtwork {
  src: string;
  sizes: string;
  type: string;
}

export interface SessionMetadata {
  title: string;
  artist: string;
  album: string;
  artwork: SessionArtwork[];
}

export const FALLBACK_ARTWORK: SessionArtwork[] = [
  { src: './brand/tunebarn-logo-512.png', sizes: '512x512', type: 'image/png' },
  { src: './favicon-192.png', sizes: '192x192', type: 'image/png' },
];

/** One cover announced at the three sizes the system controls pick from. */
export function coverArtwork(url: string | undefined, type = 'image/jpeg'): SessionArtwork[] {
  if (!url) return FALLBACK_ARTWORK;
  return ['512x512', '256x256', '128x128'].map((sizes) => ({ src: url, sizes, type }));
}

/** What the system media controls show for a music track; null clears them. */
export function musicSessionMetadata(track: Track | null, mode: PlayMode, lyricLine: string): SessionMetadata | null {
  const title = track?.title?.trim();
  if (!track || !title) return null;
  const artist = artistLabel(track);
  const line = lyricLine.trim();
  return {
    title,
    artist: line ? `${line} · ${artist}` : artist || 'Tunebarn',
    album: `${track.album?.trim() || 'Tunebarn'} · ${PLAY_MODE_LABELS[mode]}`,
    artwork: coverArtwork(track.artwork_url ? coverWithoutSize(track.artwork_url) : undefined),
  };
}

/** What an audiobook shows: the chapter (else the book) over its author and book. */
export interface AudiobookSessionSource {
  bookTitle?: string;
  author?: string;
  chapterTitle?: string;
  /** The book cover at size 1024. */
  coverUrl?: string;
}

export function audiobookSessionMetadata(source: AudiobookSessionSource | null): SessionMetadata | null {
  const book = source?.bookTitle?.trim() ?? '';
  const title = source?.chapterTitle?.trim() || book;
  if (!source || !title) return null;
  const artist = [source.author?.trim(), book].filter(Boolean).join(' · ');
  return {
    title,
    artist: artist || 'Tunebarn',
    album: book || '有声书',
    artwork: coverArtwork(source.coverUrl || undefined),
  };
}

export interface SessionHandlers {
  toggle(): void;
  previous(): void;
  next(): void;
  seekTo(seconds: number): void;
  /** `offset` is the browser's, or 10 s when it gives none. */
  seekBackward(offset: number): void;
  seekForward(offset: number): void;
}

const DEFAULT_SEEK_OFFSET = 10;

function seekOffset(details: MediaSessionActionDetails): number {
  const offset = details.seekOffset;
  return typeof offset === 'number' && Number.isFinite(offset) && offset >= 0 ? offset : DEFAULT_SEEK_OFFSET;
}

/** Music moves by the offset, kept inside the track. */
export function musicSeekTarget(position: number, duration: number, delta: number): number {
  const max = duration > 0 && Number.isFinite(duration) ? duration : Infinity;
  return Math.min(max, Math.max(0, position + delta));
}

/** The audiobook jump for a system seek: the offset, or 15 s back and 30 s forward for an offset of 0. */
export function audiobookSeekDelta(direction: 'backward' | 'forward', offset: number): number {
  if (direction === 'backward') return -(offset || 15);
  return offset || 30;
}

type ActionName = 'play' | 'pause' | 'previoustrack' | 'nexttrack' | 'seekto' | 'seekbackward' | 'seekforward';
const ACTIONS: ActionName[] = ['play', 'pause', 'previoustrack', 'nexttrack', 'seekto', 'seekbackward', 'seekforward'];

function session(): MediaSession | null {
  return typeof navigator !== 'undefined' && 'mediaSession' in navigator ? navigator.mediaSession : null;
}

export function applySessionMetadata(meta: SessionMetadata | null, playing: boolean): void {
  const ms = session();
  if (!ms) return;
  try {
    if (!meta) {
      ms.metadata = null;
      ms.playbackState = 'none';
      return;
    }
    ms.metadata = typeof MediaMetadata === 'function' ? new MediaMetadata(meta) : null;
    ms.playbackState = playing ? 'playing' : 'paused';
  } catch {
    /* some browsers refuse artwork they cannot parse */
  }
}

export function applyPositionState(duration: number, position: number): void {
  const ms = session();
  if (!ms || typeof ms.setPositionState !== 'function') return;
  if (!Number.isFinite(duration) || duration <= 0) return;
  try {
    ms.setPositionState({ duration, playbackRate: 1, position: Math.min(duration, Math.max(0, Number.isFinite(position) ? position : 0)) });
  } catch {
    /* position outside what the browser accepts */
  }
}

/** Binds the action handlers; the answer removes them. */
export function bindSessionActions(h: SessionHandlers): () => void {
  const ms = session();
  if (!ms) return () => {};
  const handlers: Record<ActionName, MediaSessionActionHandler> = {
    play: () => h.toggle(),
    pause: () => h.toggle(),
    previoustrack: () => h.previous(),
    nexttrack: () => h.next(),
    seekto: (d) => {
      if (typeof d.seekTime === 'number' && Number.isFinite(d.seekTime)) h.seekTo(d.seekTime);
    },
    seekbackward: (d) => h.seekBackward(seekOffset(d)),
    seekforward: (d) => h.seekForward(seekOffset(d)),
  };
  for (const action of ACTIONS) {
    try {
      ms.setActionHandler(action, handlers[action]);
    } catch {
      /* action not supported here */
    }
  }
  return () => {
    for (const action of ACTIONS) {
      try {
        ms.setActionHandler(action, null);
      } catch {
        /* action not supported here */
      }
    }
  };
}
