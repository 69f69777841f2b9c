// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { ListeningClock } from './listening';

const subject = { bookId: 'b1', trackId: 'a', chapterIndex: 0 };

type Record = (events: { listened_ms: number }[], keepalive?: boolean) => Promise<{ accepted: number; duplicates: number }>;

function clock(record = vi.fn<Record>(async () => ({ accepted: 1, duplicates: 0 }))) {
  return { record, clock: new ListeningClock({ recordAudiobookListeningEvents: record }, () => Date.parse('2026-01-01T00:00:00Z')) };
}

describe('listening time', () => {
  it('keeps the seconds of a failed send and sends them with the next one', async () => {
    const record = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue({ accepted: 1, duplicates: 0 });
    const { clock: c } = clock(record);
    c.markAt(0);
    for (let t = 1; t <= 5; t++) c.accrue(t);
    await c.send(subject);
    expect(c.pending).toBe(5);
    await c.send(subject);
    expect(record).toHaveBeenCalledTimes(2);
    expect(record.mock.calls[1][0][0]).toMatchObject({ book_id: 'b1', track_id: 'a', chapter_index: 0, listened_ms: 5000, played_at: '2026-01-01T00:00:00.000Z' });
    expect(record.mock.calls[1][0][0].event_id).toMatch(/^(audiobook-|[0-9a-f-]{36}$)/);
    expect(c.pending).toBe(0);
  });

  it('keeps the seconds when the server neither accepts nor recognises the event', async () => {
    const { clock: c } = clock(vi.fn<Record>(async () => ({ accepted: 0, duplicates: 0 })));
    c.markAt(0);
    c.accrue(3);
    await c.send(subject);
    expect(c.pending).toBe(3);
  });

  it.each([
    { name: 'a jump forward over 12 s is not listening', steps: [0, 20], want: 0 },
    { name: 'going back is not listening', steps: [30, 10], want: 0 },
    { name: 'steps of up to 12 s add up', steps: [0, 12, 20], want: 20 },
  ])('$name', ({ steps, want }) => {
    const { clock: c } = clock();
    c.markAt(steps[0]);
    for (const t of steps.slice(1)) c.accrue(t);
    expect(c.pending).toBe(want);
  });

  it('nothing accrues before a mark, or after the mark is cleared', () => {
    const { clock: c } = clock();
    c.accrue(5);
    c.clearMark();
    c.accrue(8);
    expect(c.pending).toBe(0);
  });

  it('sends at most 120 s in one event and keeps the rest', async () => {
    const { clock: c, record } = clock();
    c.markAt(0);
    for (let t = 10; t <= 200; t += 10) c.accrue(t);
    await c.send(subject);
    expect(record.mock.calls[0][0][0].listened_ms).toBe(120_000);
    expect(c.pending).toBeCloseTo(80);
  });

  it('sends nothing without a chapter', async () => {
    const { clock: c, record } = clock();
    c.markAt(0);
    c.accrue(4);
    await c.send(null);
    expect(record).not.toHaveBeenCalled();
  });
});
