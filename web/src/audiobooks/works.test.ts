import { describe, expect, it } from 'vitest';
import { normalizeBookEntry, normalizeContinueEntry } from '../api';
import { overlayEntry } from './continueOverlay';
import type { AudiobookState } from './engine';
import { book } from './testing';
import { buildWorks, mergeContinue, workTitle } from './works';

const entry = (id: string, title: string, series?: [string, string, number]) =>
  normalizeBookEntry({ book: { id, title }, series: series ? [{ id: series[0], title: series[1], series_index: series[2] }] : [] });

describe('works', () => {
  it('groups the seasons of a series into one card, in season order, and sorts works by title', () => {
    const works = buildWorks([
      entry('b2', '乙 第2季', ['s1', '乙', 2]),
      entry('c', '丙'),
      entry('b1', '乙 第1季', ['s1', '乙', 1]),
      entry('x', 'Book 10'),
      entry('y', 'Book 9'),
      entry('a', '三体', ['s2', 'A 系列', 1]),
    ]);
    expect(works.map(workTitle)).toEqual(['丙', '乙', 'A 系列', 'Book 9', 'Book 10']);
    const series = works.find((w) => w.kind === 'series' && w.series.id === 's1');
    expect(series?.kind === 'series' && series.seasons.map((s) => s.book.id)).toEqual(['b1', 'b2']);
  });
});

describe('continue overlay', () => {
  const server = (updatedAt: string, positionMs = 1000) =>
    normalizeContinueEntry({ book: { id: 'b' }, progress: { current_track_id: 't', position_ms: positionMs, updated_at: updatedAt }, current_chapter_index: 0 });

  it.each([
    { name: 'a newer local copy wins', local: '2026-01-02T00:00:00Z', serverAt: '2026-01-01T00:00:00Z', wantLocal: true },
    { name: 'an older local copy is ignored', local: '2025-12-01T00:00:00Z', serverAt: '2026-01-01T00:00:00Z', wantLocal: false },
    { name: 'a server time that cannot be read loses', local: '2025-12-01T00:00:00Z', serverAt: 'soon', wantLocal: true },
  ])('$name', ({ local, serverAt, wantLocal }) => {
    const overlay = { b: { ...server(local, 99_000) } };
    const [merged] = mergeContinue([server(serverAt)], overlay);
    expect(merged.progress.position_ms).toBe(wantLocal ? 99_000 : 1000);
  });

  const detail = book('b', [['t', 0, 600]]);
  const playing = (currentTime: number) =>
    ({ detail, chapter: detail.chapters[0], chapterIndex: 0, loading: false, duration: 600, currentTime, chapterDuration: 600 }) as AudiobookState;

  it('never puts a position of 0 over a stored one', () => {
    expect(overlayEntry(server('2026-01-01T00:00:00Z', 300_000), playing(0), '2026-01-03T00:00:00Z')).toBeNull();
  });

  it('writes the player position and chapter, and nothing when nothing shown changed', () => {
    const next = overlayEntry(server('2026-01-01T00:00:00Z'), playing(42.4), '2026-01-03T00:00:00Z')!;
    expect(next).toMatchObject({ progress: { position_ms: 42_400, duration_ms: 600_000, updated_at: '2026-01-03T00:00:00Z' }, chapter_position_ms: 42_400, current_chapter_index: 0 });
    expect(overlayEntry(next, playing(42.6), '2026-01-03T00:00:01Z')).toBeNull();
  });
});
