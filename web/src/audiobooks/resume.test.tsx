import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BookProgress } from '../api';
import { TestFrame } from '../frame/testing';
import { FakeAudio } from '../music/player/testing/fakeAudio';
import { AudiobookEngineContext } from './AudiobookPlayerProvider';
import { DetailView } from './DetailView';
import { AudiobookEngine } from './engine';
import { resumeTarget, sameTarget } from './resume';
import { createShelfStore, ShelfContext } from './shelfState';
import { book, fakeBookApi } from './testing';

const tenFiles = book(
  'ten',
  Array.from({ length: 10 }, (_, i) => [`t${i}`, 0, 600] as [string, number, number]),
);
const progress = (trackId: string, positionMs: number, finished = false): BookProgress => ({
  user_id: 'u', book_id: 'ten', current_track_id: trackId, position_ms: positionMs, duration_ms: 0, is_finished: finished, finished_at: '', hide_from_continue: false, updated_at: '',
});

describe('where "继续播放" goes on', () => {
  it.each([
    { name: 'the track and position of the progress', p: progress('t5', 42_000), want: { index: 5, startMs: 42_000 } },
    { name: 'a finished book: its first chapter from the start', p: progress('t5', 42_000, true), want: { index: 0 } },
    { name: 'no progress: the first chapter from the start', p: progress('', 0), want: { index: 0 } },
  ])('$name', ({ p, want }) => {
    expect(resumeTarget(tenFiles, p)).toEqual(want);
  });

  it.each([
    { a: { index: 5, startMs: 42_000 }, b: { index: 5, startMs: 43_000 }, same: true },
    { a: { index: 5, startMs: 42_000 }, b: { index: 5, startMs: 60_000 }, same: false },
    { a: { index: 5, startMs: 42_000 }, b: { index: 6, startMs: 42_000 }, same: false },
    { a: { index: 0 }, b: { index: 0 }, same: true },
    { a: { index: 0 }, b: { index: 0, startMs: 0 }, same: false },
  ])('$a and $b are the same: $same', ({ a, b, same }) => {
    expect(sameTarget(a, b)).toBe(same);
  });
});

const engines: AudiobookEngine[] = [];
afterEach(() => {
  for (const e of engines.splice(0)) e.destroy();
});

function renderDetail(answers: Promise<BookProgress>[]) {
  const api = {
    ...fakeBookApi({ getAudiobook: vi.fn(async () => tenFiles), getAudiobookProgress: vi.fn(() => answers.shift()!) }),
    audiobookCoverUrl: vi.fn(async () => 'cover.png'),
    listAudiobookBookmarks: vi.fn(async () => []),
  };
  const engine = new AudiobookEngine({ api, audio: new FakeAudio() as unknown as HTMLAudioElement });
  engines.push(engine);
  const play = vi.spyOn(engine, 'playChapter');
  const shelf = createShelfStore();
  shelf.setState({ bookId: 'ten' });
  const setAudiobookView = vi.fn();
  render(
    <TestFrame value={{ api: api as never, setAudiobookView }}>
      <AudiobookEngineContext.Provider value={engine}>
        <ShelfContext.Provider value={shelf}>
          <DetailView />
        </ShelfContext.Provider>
      </AudiobookEngineContext.Provider>
    </TestFrame>,
  );
  return { play, setAudiobookView };
}

function later<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('"继续播放"', () => {
  it('resume_starts_without_waiting_for_the_second_progress_request', async () => {
    const second = later<BookProgress>();
    const { play, setAudiobookView } = renderDetail([Promise.resolve(progress('t5', 42_000)), second.promise]);
    await screen.findByText('第 1 / 1 页 · 显示 1-10 / 10 章');
    await waitFor(() => expect(document.querySelector('.chapter-row.is-current .chapter-row__no')?.textContent).toBe('6'));
    fireEvent.click(screen.getByRole('button', { name: /继续播放/ }));
    expect(play).toHaveBeenCalledWith(tenFiles, 5, 42_000, true);
    expect(setAudiobookView).toHaveBeenCalledWith('player');
    await act(async () => second.resolve(progress('t5', 42_500)));
    expect(play).toHaveBeenCalledTimes(1);
  });

  it('starts again where a newer answer of the server says', async () => {
    const second = later<BookProgress>();
    const { play } = renderDetail([Promise.resolve(progress('t5', 42_000)), second.promise]);
    await waitFor(() => expect(document.querySelector('.chapter-row.is-current .chapter-row__no')?.textContent).toBe('6'));
    fireEvent.click(screen.getByRole('button', { name: /继续播放/ }));
    await act(async () => second.resolve(progress('t7', 10_000)));
    expect(play).toHaveBeenLastCalledWith(tenFiles, 7, 10_000, true);
    expect(play).toHaveBeenCalledTimes(2);
  });
});
