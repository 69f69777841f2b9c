// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import type { BookProgress } from '../../api';
import { book, fakeBookApi } from '../testing';
import { findRestorePoint, restorePoint } from './sessionRestore';

const threeFiles = book('b1', [
  ['a', 0, 600],
  ['b', 0, 600],
  ['c', 0, 600],
]);
const progress = (trackId: string, positionMs: number, updatedAt: string): BookProgress => ({
  user_id: 'u', book_id: 'b1', current_track_id: trackId, position_ms: positionMs, duration_ms: 0, is_finished: false, finished_at: '', hide_from_continue: false, updated_at: updatedAt,
});
const session = (savedAt: string, extra = {}) => ({ bookId: 'b1', trackId: 'c', trackPositionMs: 50_000, playbackRate: 1.25, savedAt, ...extra });
const server = progress('b', 20_000, '2026-01-01T00:00:00Z');

describe('session restore', () => {
  it.each([
    { name: 'a local session saved after the server wins', s: session('2026-01-02T00:00:00Z'), p: server, want: { index: 2, startMs: 50_000 } },
    { name: 'a server update after the local session wins', s: session('2025-12-30T00:00:00Z'), p: server, want: { index: 1, startMs: 20_000 } },
    { name: 'a server time that cannot be read loses', s: session('2025-12-30T00:00:00Z'), p: progress('b', 20_000, ''), want: { index: 2, startMs: 50_000 } },
    { name: 'a session of another book does not count', s: session('2026-01-02T00:00:00Z', { bookId: 'other' }), p: server, want: { index: 1, startMs: 20_000 } },
    { name: 'a session without its time does not count', s: session('', {}), p: server, want: { index: 1, startMs: 20_000 } },
    { name: 'a track the book no longer has starts its first chapter from the start', s: null, p: progress('gone', 9000, '2026-01-01T00:00:00Z'), want: { index: 0 } },
  ])('$name', ({ s, p, want }) => {
    expect(restorePoint(s, threeFiles, p)).toEqual(want);
  });

  it('takes the first book to continue when this browser has no session, with its speed', async () => {
    const api = fakeBookApi({
      listContinueAudiobooks: vi.fn(async () => [{ book: { id: 'b1' } }] as never),
      getAudiobook: vi.fn(async () => threeFiles),
      getAudiobookProgress: vi.fn(async () => server),
    });
    await expect(findRestorePoint(api, null, () => false)).resolves.toMatchObject({ detail: threeFiles, index: 1, startMs: 20_000, speed: undefined });
    expect(api.getAudiobook).toHaveBeenCalledWith('b1');
  });

  it('gives way when the user started something while the book was read', async () => {
    let yielded = false;
    const api = fakeBookApi({
      getAudiobook: vi.fn(async () => {
        yielded = true;
        return threeFiles;
      }),
    });
    await expect(findRestorePoint(api, session('2026-01-02T00:00:00Z'), () => yielded)).resolves.toBeNull();
  });

  it('has nothing to restore without a session or a book to continue', async () => {
    const api = fakeBookApi({ listContinueAudiobooks: vi.fn(async () => Promise.reject(new Error('offline'))) });
    await expect(findRestorePoint(api, null, () => false)).resolves.toBeNull();
    expect(api.getAudiobook).not.toHaveBeenCalled();
  });
});
