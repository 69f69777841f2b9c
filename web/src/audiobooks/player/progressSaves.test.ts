import { beforeEach, describe, expect, it, vi } from 'vitest';
import { BOOK_KEYS } from '../bookStorage';
import { book } from '../testing';
import { ProgressSaves } from './progressSaves';

const shared = book('s', [
  ['f', 0, 1800],
  ['f', 600_000, 1800],
]);

function setup({ position = 612.3456, fileDuration = 0, blocked = false } = {}) {
  const update = vi.fn(async () => {});
  const saves = new ProgressSaves(
    { updateAudiobookProgress: update },
    {
      state: () => ({ detail: shared, chapter: shared.chapters[1], chapterIndex: 1, speed: 1.5 }),
      position: () => position,
      fileDuration: () => fileDuration,
      blocked: () => blocked,
    },
    () => Date.parse('2026-01-01T00:00:00Z'),
  );
  return { saves, update };
}

beforeEach(() => localStorage.clear());

describe('progress saves', () => {
  it('send the file position and duration in milliseconds, and write the local session', async () => {
    const { saves, update } = setup({ fileDuration: 1800.4 });
    await saves.sync(false);
    expect(update).toHaveBeenCalledWith('s', { current_track_id: 'f', position_ms: 612_346, duration_ms: 1_800_400, is_finished: false }, false);
    expect(JSON.parse(localStorage.getItem(BOOK_KEYS.session)!)).toEqual({
      bookId: 's', trackId: 'f', chapterIndex: 1, trackPositionMs: 612_346, chapterPositionMs: 12_346, playbackRate: 1.5, savedAt: '2026-01-01T00:00:00.000Z',
    });
  });

  it("take the track's duration while the element knows none", async () => {
    const { saves, update } = setup({ fileDuration: 0 });
    await saves.sync(true, true);
    expect(update).toHaveBeenCalledWith('s', expect.objectContaining({ duration_ms: 1_800_000, is_finished: true }), true);
  });

  it('are skipped while a chapter loads', async () => {
    const { saves, update } = setup({ blocked: true });
    await saves.sync(false);
    expect(update).not.toHaveBeenCalled();
    expect(localStorage.getItem(BOOK_KEYS.session)).toBeNull();
  });

  it('ignore a failed request', async () => {
    const { saves, update } = setup();
    update.mockRejectedValueOnce(new Error('offline'));
    await expect(saves.sync(false)).resolves.toBeUndefined();
  });
});
