import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeAudio } from '../music/player/testing/fakeAudio';
import { announceMediaFocus } from '../frame/mediaFocus';
import { BOOK_KEYS } from './bookStorage';
import { AudiobookEngine } from './engine';
import { book, fakeBookApi } from './testing';

const flush = () => new Promise((r) => setTimeout(r, 0));

function setup(overrides: Parameters<typeof fakeBookApi>[0] = {}) {
  const api = fakeBookApi(overrides);
  const audio = new FakeAudio();
  const engine = new AudiobookEngine({ api, audio: audio as unknown as HTMLAudioElement });
  const detach = engine.attach();
  engines.push({ engine, detach });
  return { api, audio, engine };
}
const engines: { engine: AudiobookEngine; detach(): void }[] = [];

/** Starts a chapter and lets the element load it, land where asked and play. */
async function start(engine: AudiobookEngine, audio: FakeAudio, detail: ReturnType<typeof book>, i: number, startMs?: number, autoplay = true) {
  await engine.playChapter(detail, i, startMs, autoplay);
  await flush();
  const seconds = detail.chapters[i].track.duration_seconds ?? 0;
  audio.metadata(seconds);
  audio.fire('seeked');
  await flush();
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  for (const e of engines.splice(0)) e.engine.destroy();
  vi.useRealTimers();
});

const threeFiles = book('b1', [
  ['a', 0, 600],
  ['b', 0, 600],
  ['c', 0, 600],
]);

describe('starting chapters', () => {
  it('skips the intro of a chapter started from its beginning and says so', async () => {
    const { engine, audio, api } = setup({
      getAudiobookPlaybackRules: vi.fn(async () => ({ intro_skip_ms: 30_000, outro_skip_ms: 0, keep_first_intro: false, updated_at: '' })),
    });
    // the rules arrive with the first chapter; the next chapter skips
    await start(engine, audio, threeFiles, 0);
    await start(engine, audio, threeFiles, 1);
    expect(audio.currentTime).toBe(30);
    expect(engine.getState()).toMatchObject({ chapterIndex: 1, playing: true, loading: false, skippedNotice: { seconds: 30, chapterIndex: 1 } });
    expect(api.updateAudiobookProgress).toHaveBeenLastCalledWith('b1', expect.objectContaining({ current_track_id: 'b', position_ms: 30_000 }), false);
  });

  it('starts a given file position without skipping and without playing when asked not to', async () => {
    const { engine, audio } = setup();
    await start(engine, audio, threeFiles, 2, 42_000, false);
    expect(audio.currentTime).toBe(42);
    expect(audio.paused).toBe(true);
    expect(engine.getState()).toMatchObject({ chapterPosition: 42, skippedNotice: null, loading: false });
  });

  it('brings back the speed stored for a book, and gives another book its own', async () => {
    const { engine, audio } = setup();
    const other = book('b2', [['x', 0, 60]]);
    await start(engine, audio, threeFiles, 0);
    engine.setSpeed(1.5);
    await start(engine, audio, other, 0);
    expect(engine.getState().speed).toBe(1.5);
    engine.setSpeed(1);
    await start(engine, audio, threeFiles, 1);
    expect(engine.getState().speed).toBe(1.5);
    expect((audio as unknown as HTMLAudioElement).playbackRate).toBe(1.5);
    expect(localStorage.getItem(BOOK_KEYS.speed('b2'))).toBe('1');
  });

  it.each([
    ['a resume position', 42_000, 42],
    ['the chapter start', undefined, 0],
  ])('play_is_asked_for_when_the_source_is_set_not_after_metadata: %s', async (_, startMs, at) => {
    const { engine, audio, api } = setup();
    await engine.playChapter(threeFiles, 1, startMs, true);
    await flush();
    // Before any metadata: the element already stands at the start and was asked to play.
    expect(audio.src).toBe('http://nas.local/stream/b');
    expect(audio.currentTime).toBe(at);
    expect(audio.paused).toBe(false);
    expect(engine.getState().loading).toBe(true);
    expect(api.updateAudiobookProgress).not.toHaveBeenCalled();
    audio.metadata(600);
    await flush();
    expect(engine.getState()).toMatchObject({ loading: false, playing: true, chapterPosition: at });
    expect(api.updateAudiobookProgress).toHaveBeenLastCalledWith('b1', expect.objectContaining({ current_track_id: 'b', position_ms: at * 1000 }), false);
  });

  it('switching_books_sends_the_stream_request_before_the_last_books_saves', async () => {
    const order: string[] = [];
    const { engine, audio } = setup({
      streamUrl: vi.fn(async (id: string) => {
        order.push(`stream ${id}`);
        return `http://nas.local/stream/${id}`;
      }),
      updateAudiobookProgress: vi.fn(async (bookId: string, fields: { position_ms: number }) => {
        order.push(`progress ${bookId} ${fields.position_ms}`);
      }),
      recordAudiobookListeningEvents: vi.fn(async (events: { book_id: string; listened_ms: number }[]) => {
        order.push(`listened ${events[0].book_id} ${events[0].listened_ms}`);
        return { accepted: 1, duplicates: 0 };
      }),
      getAudiobookPlaybackRules: vi.fn(async (bookId: string) => {
        order.push(`rules ${bookId}`);
        return { intro_skip_ms: 0, outro_skip_ms: 0, keep_first_intro: false, updated_at: '' };
      }),
    });
    await start(engine, audio, threeFiles, 0);
    audio.tick(4);
    audio.tick(9);
    order.length = 0;
    await engine.playChapter(book('b2', [['x', 0, 60]]), 0, undefined, true);
    await flush();
    // The leaving book's values are those of the moment of the switch.
    expect(order).toEqual(['stream x', 'progress b1 9000', 'listened b1 9000', 'rules b2']);
  });

  it('a pause pressed while the chapter loads is kept when it lands', async () => {
    const { engine, audio } = setup();
    await engine.playChapter(threeFiles, 0, 42_000, true);
    await flush();
    engine.toggle();
    audio.metadata(600);
    await flush();
    expect(audio.paused).toBe(true);
    expect(engine.getState()).toMatchObject({ playing: false, loading: false, chapterPosition: 42 });
  });
});

describe('chapter ends', () => {
  const sharedFile = book('s', [
    ['f', 0, 1800],
    ['f', 600_000, 1800],
    ['f', 1_200_000, 1800],
  ]);

  it('moves on to the next chapter of a shared file at its start', async () => {
    const { engine, audio, api } = setup();
    await start(engine, audio, sharedFile, 1);
    audio.tick(1199.96);
    await flush();
    expect(engine.getState().chapterIndex).toBe(2);
    expect(api.updateAudiobookProgress).not.toHaveBeenCalledWith('s', expect.objectContaining({ is_finished: true }), false);
  });

  it('marks the book finished only at the end of the last file', async () => {
    const { engine, audio, api } = setup();
    await start(engine, audio, threeFiles, 2);
    audio.tick(599.9);
    audio.end();
    await flush();
    expect(api.updateAudiobookProgress).toHaveBeenLastCalledWith('b1', expect.objectContaining({ is_finished: true }), false);
  });

  it('does not skip an outro the user dragged into until the position is back in the chapter body', async () => {
    const { engine, audio } = setup({
      getAudiobookPlaybackRules: vi.fn(async () => ({ intro_skip_ms: 0, outro_skip_ms: 30_000, keep_first_intro: false, updated_at: '' })),
    });
    await start(engine, audio, threeFiles, 0);
    await flush();
    engine.seekTo(580);
    audio.tick(580);
    await flush();
    expect(engine.getState().chapterIndex).toBe(0);
    audio.tick(100);
    audio.tick(575);
    await flush();
    expect(engine.getState().chapterIndex).toBe(1);
  });
});

describe('jumps', () => {
  it('keeps a jump back inside the chapter', async () => {
    const shared = book('s', [
      ['f', 0, 1200],
      ['f', 600_000, 1200],
    ]);
    const { engine, audio } = setup();
    await start(engine, audio, shared, 1, 610_000);
    engine.seekBy(-30);
    expect(audio.currentTime).toBe(600);
  });
});

describe('media focus', () => {
  it('pauses the book when music starts', async () => {
    const { engine, audio } = setup();
    await start(engine, audio, threeFiles, 0);
    expect(audio.paused).toBe(false);
    announceMediaFocus('music');
    expect(audio.paused).toBe(true);
    expect(engine.getState().playing).toBe(false);
  });

  it('announces itself when it plays', async () => {
    const { engine, audio } = setup();
    const seen: unknown[] = [];
    const listen = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener('tunebarn:media-focus', listen);
    await start(engine, audio, threeFiles, 0);
    window.removeEventListener('tunebarn:media-focus', listen);
    expect(seen).toContain('audiobook');
  });
});

describe('session restore', () => {
  const progress = (trackId: string, positionMs: number, updatedAt: string) => ({
    user_id: 'u', book_id: 'b1', current_track_id: trackId, position_ms: positionMs, duration_ms: 0, is_finished: false, finished_at: '', hide_from_continue: false, updated_at: updatedAt,
  });

  it('restore_yields_to_a_book_started_while_its_requests_are_in_flight', async () => {
    let answer!: (d: typeof threeFiles) => void;
    const { engine, audio } = setup({
      listContinueAudiobooks: vi.fn(async () => []),
      getAudiobook: vi.fn(() => new Promise<typeof threeFiles>((r) => (answer = r))),
      getAudiobookProgress: vi.fn(async () => progress('a', 10_000, '2026-01-01T00:00:00Z')),
    });
    localStorage.setItem(BOOK_KEYS.session, JSON.stringify({ bookId: 'b1', trackId: 'a', trackPositionMs: 10_000, savedAt: '2026-01-02T00:00:00Z' }));
    const restoring = engine.restore();
    await flush();
    const chosen = book('mine', [['m', 0, 60]]);
    await start(engine, audio, chosen, 0);
    answer(threeFiles);
    await restoring;
    expect(engine.getState().detail?.book.id).toBe('mine');
    expect(audio.paused).toBe(false);
  });

  it('forgets a local session that cannot be restored', async () => {
    localStorage.setItem(BOOK_KEYS.session, JSON.stringify({ bookId: 'gone', trackId: 'a', trackPositionMs: 1, savedAt: '2026-01-02T00:00:00Z' }));
    const { engine } = setup({ getAudiobook: vi.fn(async () => Promise.reject(new Error('404'))) });
    await engine.restore();
    expect(localStorage.getItem(BOOK_KEYS.session)).toBeNull();
  });
});
