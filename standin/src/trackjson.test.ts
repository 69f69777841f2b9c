// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { Library } from './library.js';
import { trackJson, variantOf, type Variant } from './trackjson.js';

const lib = new Library(300, 3);

describe('track answers', () => {
  it('uses every alternative shape for a stable share of tracks', () => {
    const counts = new Map<Variant, number>();
    for (const t of lib.tracks) counts.set(variantOf(t, 3), (counts.get(variantOf(t, 3)) ?? 0) + 1);
    expect(counts.get('snake')! / 300).toBeGreaterThan(0.55);
    for (const v of ['camel', 'texts', 'sparse'] as const) expect(counts.get(v)).toBeGreaterThan(10);
    expect(lib.tracks.map((t) => variantOf(t, 3))).toEqual(new Library(300, 3).tracks.map((t) => variantOf(t, 3)));
  });

  const t = lib.tracks.find((x) => x.hasArtwork && x.cueOffsetMs === undefined && x.year !== undefined)!;
  it.each<[Variant, Record<string, unknown>, string[]]>([
    ['snake', { size_bytes: t.sizeBytes, duration_seconds: t.durationMs / 1000, has_artwork: true }, ['sizeBytes', 'durationMs']],
    ['camel', { sizeBytes: t.sizeBytes, durationMs: t.durationMs, hasArtwork: true, fileName: expect.any(String) }, ['size_bytes', 'file_name', 'duration_seconds']],
    ['texts', { size_bytes: String(t.sizeBytes), duration: (t.durationMs / 1000).toFixed(1), year: ` ${t.year} ` }, ['duration_seconds']],
    ['sparse', { size_bytes: t.sizeBytes, duration_ms: t.durationMs }, ['artwork_url', 'sample_rate', 'path', 'has_artwork']],
  ])('%s answers carry their own names only', (variant, present, absent) => {
    const o = trackJson(t, 3, variant);
    expect(o).toMatchObject({ id: t.id, title: t.title.text, ...present });
    for (const k of absent) expect(o).not.toHaveProperty(k);
  });

  it('marks cue segments in every shape', () => {
    const cue = lib.tracks.find((x) => x.cueOffsetMs !== undefined)!;
    expect(trackJson(cue, 3, 'snake')).toMatchObject({ cue_offset_ms: cue.cueOffsetMs, cue_duration_ms: cue.durationMs, parent_path: expect.stringMatching(/\.flac$/) });
    expect(trackJson(cue, 3, 'camel')).toMatchObject({ cueOffsetMs: cue.cueOffsetMs, cueDurationMs: cue.durationMs });
  });
});
