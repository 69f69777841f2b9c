import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  applyPositionState,
  audiobookSeekDelta,
  audiobookSessionMetadata,
  bindSessionActions,
  FALLBACK_ARTWORK,
  musicSeekTarget,
  type AudiobookSessionSource,
  type SessionHandlers,
} from './mediaSession';

type Handler = ((details: Partial<MediaSessionActionDetails>) => void) | null;

let handlers: Map<string, Handler>;
let positions: unknown[];

beforeEach(() => {
  handlers = new Map();
  positions = [];
  const stub = {
    metadata: null,
    playbackState: 'none',
    setActionHandler: (action: string, handler: Handler) => handlers.set(action, handler),
    setPositionState: (state: unknown) => positions.push(state),
  };
  Object.defineProperty(navigator, 'mediaSession', { value: stub, configurable: true });
});
afterEach(() => {
  delete (navigator as unknown as Record<string, unknown>).mediaSession;
});

function spyHandlers() {
  return {
    toggle: vi.fn(),
    previous: vi.fn(),
    next: vi.fn(),
    seekTo: vi.fn(),
    seekBackward: vi.fn(),
    seekForward: vi.fn(),
  } satisfies SessionHandlers;
}

describe('system media actions', () => {
  it.each<[string, Partial<MediaSessionActionDetails>, keyof SessionHandlers, unknown[] | null]>([
    ['play', {}, 'toggle', []],
    ['pause', {}, 'toggle', []],
    ['previoustrack', {}, 'previous', []],
    ['nexttrack', {}, 'next', []],
    ['seekto', { seekTime: 42.5 }, 'seekTo', [42.5]],
    ['seekto', { seekTime: Number.NaN }, 'seekTo', null],
    ['seekto', {}, 'seekTo', null],
    ['seekbackward', {}, 'seekBackward', [10]],
    ['seekbackward', { seekOffset: 5 }, 'seekBackward', [5]],
    ['seekbackward', { seekOffset: 0 }, 'seekBackward', [0]],
    ['seekforward', {}, 'seekForward', [10]],
    ['seekforward', { seekOffset: 30 }, 'seekForward', [30]],
  ])('%s %j calls %s with %j', (action, details, name, args) => {
    const h = spyHandlers();
    bindSessionActions(h);
    handlers.get(action)!({ action: action as MediaSessionAction, ...details });
    if (args) expect(h[name]).toHaveBeenCalledWith(...args);
    else expect(h[name]).not.toHaveBeenCalled();
  });

  it('removes every handler when unbound', () => {
    const unbind = bindSessionActions(spyHandlers());
    expect([...handlers.values()].every((h) => typeof h === 'function')).toBe(true);
    unbind();
    expect([...handlers.keys()].sort()).toEqual(['nexttrack', 'pause', 'play', 'previoustrack', 'seekbackward', 'seekforward', 'seekto']);
    expect([...handlers.values()].every((h) => h === null)).toBe(true);
  });

  it.each([
    ['back 10 s', 50, 200, -10, 40],
    ['back past the start', 4, 200, -10, 0],
    ['forward past the end', 195, 200, 10, 200],
    ['forward with no known duration', 5, 0, 10, 15],
    ['an offset of 0 stays put', 50, 200, 0, 50],
  ])('music seeks %s', (_name, position, duration, delta, target) => {
    expect(musicSeekTarget(position, duration, delta)).toBe(target);
  });

  it.each([
    ['backward', 10, -10],
    ['backward', 0, -15],
    ['forward', 0, 30],
    ['forward', 45, 45],
  ] as const)('an audiobook %s offset %i jumps %i s', (direction, offset, delta) => {
    expect(audiobookSeekDelta(direction, offset)).toBe(delta);
  });
});

describe('position state', () => {
  it.each([
    [200, 50, { duration: 200, playbackRate: 1, position: 50 }],
    [200, 250, { duration: 200, playbackRate: 1, position: 200 }],
    [200, -3, { duration: 200, playbackRate: 1, position: 0 }],
    [0, 5, null],
    [Number.POSITIVE_INFINITY, 5, null],
    [Number.NaN, 5, null],
  ])('duration %f at %f reports %j', (duration, position, expected) => {
    applyPositionState(duration, position);
    expect(positions).toEqual(expected ? [expected] : []);
  });
});

describe('audiobook metadata', () => {
  const cover = 'http://h/api/v1/audiobooks/b1/cover?size=1024';
  it.each<[string, AudiobookSessionSource, Record<string, string>]>([
    [
      'chapter of a book with an author',
      { bookTitle: 'Book', author: 'Writer', chapterTitle: 'Chapter 1', coverUrl: cover },
      { title: 'Chapter 1', artist: 'Writer · Book', album: 'Book', art: cover },
    ],
    ['untitled chapter, no author', { bookTitle: 'Book', chapterTitle: ' ' }, { title: 'Book', artist: 'Book', album: 'Book', art: FALLBACK_ARTWORK[0].src }],
    ['chapter of an untitled book', { chapterTitle: 'Intro' }, { title: 'Intro', artist: 'Tunebarn', album: '有声书', art: FALLBACK_ARTWORK[0].src }],
  ])('%s', (_name, source, expected) => {
    const meta = audiobookSessionMetadata(source)!;
    expect({ title: meta.title, artist: meta.artist, album: meta.album, art: meta.artwork[0].src }).toEqual(expected);
    if (source.coverUrl) expect(meta.artwork.map((a) => a.sizes)).toEqual(['512x512', '256x256', '128x128']);
  });

  it('clears the controls without a title', () => {
    expect(audiobookSessionMetadata(null)).toBeNull();
    expect(audiobookSessionMetadata({ author: 'Writer' })).toBeNull();
  });
});
