// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiCore } from './core/apiCore';
import {
  metadataEditBody,
  normalizeScrapeCandidate,
  readConfidence,
  readScrapeApplyResult,
  readScrapeSearchResult,
  scrapeOps,
  scrapeSearchBody,
} from './scrape';
import { installFakeFetch, json } from './test-support';

const BASE = 'http://nas.local/app/tunebarn';
const track = { id: 't/1', title: 'Old', artist: 'A' };

afterEach(() => vi.unstubAllGlobals());

describe('readConfidence', () => {
  it.each([
    [87, 0.87],
    [0.87, 0.87],
    [130, 1],
    [-0.2, 0],
    ['55', 0.55],
    [undefined, 0],
    [1, 1],
  ])('%j -> %d', (raw, expected) => {
    expect(readConfidence(raw)).toBeCloseTo(expected);
  });
});

describe('normalizeScrapeCandidate', () => {
  it('reads alternative names and computes differences when none are sent', () => {
    const c = normalizeScrapeCandidate({ candidateId: 'c1', fields: { year: '2001', albumArtist: 'X', title: 'Old' }, sourceUrl: 'http://s' }, track);
    expect(c).toEqual({
      id: 'c1',
      provider: 'unknown',
      confidence: 0,
      metadata: { title: 'Old', album_artist: 'X', year: 2001 },
      differences: [
        { field: 'title', current: 'Old', candidate: 'Old', changed: false },
        { field: 'album_artist', current: null, candidate: 'X', changed: true },
        { field: 'year', current: null, candidate: 2001, changed: true },
      ],
      source_url: 'http://s',
    });
  });

  it('keeps server differences, drops unknown fields, computes a missing changed flag', () => {
    const c = normalizeScrapeCandidate(
      {
        id: 'c2',
        metadata: { title: 'New' },
        differences: [
          { field: 'bitrate', current: 1, candidate: 2 },
          { field: 'genre', current: 'Pop', candidate: 'Pop', changed: true },
          { field: 'year', current: 1999, candidate: '1999' },
          { field: 'album', current: { x: 1 }, candidate: 'B' },
        ],
      },
      track,
    );
    expect(c.differences).toEqual([
      { field: 'genre', current: 'Pop', candidate: 'Pop', changed: true },
      { field: 'year', current: 1999, candidate: '1999', changed: false },
      { field: 'album', current: null, candidate: 'B', changed: true },
    ]);
  });

  it('falls back to computed differences when every sent one is unknown', () => {
    const c = normalizeScrapeCandidate({ id: 'c3', metadata: { title: 'New' }, differences: [{ field: 'x' }] }, track);
    expect(c.differences).toEqual([{ field: 'title', current: 'Old', candidate: 'New', changed: true }]);
  });
});

describe('readScrapeSearchResult', () => {
  it.each([
    [{ candidates: [{ id: 'a' }] }, ['a']],
    [{ results: [{ id: 'b' }] }, ['b']],
    [{ candidates: 'x', results: [{ id: 'c' }] }, ['c']],
    [{}, []],
  ])('%j', (raw, ids) => {
    const result = readScrapeSearchResult(raw, track);
    expect(result.candidates.map((c) => c.id)).toEqual(ids);
    expect(result.track_id).toBe('t/1');
  });
});

describe('apply and edit answers', () => {
  it('keeps known applied fields, else the sent ones', () => {
    const sent = { provider: 'mb', fields: ['title' as const] };
    expect(readScrapeApplyResult({ applied_fields: ['year', 'x'], track: { id: '1' } }, BASE, sent)).toMatchObject({
      provider: 'mb',
      applied_fields: ['year'],
    });
    expect(readScrapeApplyResult({ message: '好了' }, BASE, sent)).toMatchObject({ applied_fields: ['title'], message: '好了' });
  });
});

describe('request bodies', () => {
  it.each([
    [{ title: ' A ', artist: '', album: ' ' }, { title: 'A' }],
    [{ title: 'A', limit: 30 }, { title: 'A', limit: 30 }],
    [{}, {}],
  ])('search %j', (conditions, body) => {
    expect(scrapeSearchBody(conditions)).toEqual(body);
  });

  it('leaves out unset numbers from a manual edit', () => {
    const base = { title: 'T', artist: '', album: '', album_artist: '', genre: '', artwork_url: '' };
    expect(metadataEditBody({ ...base, track_number: 0 })).toEqual({ ...base, track_number: 0 });
    expect(metadataEditBody({ ...base, year: undefined })).toEqual(base);
  });

  it('percent-encodes the track id and uses the documented endpoints', async () => {
    const { calls } = installFakeFetch(() => json({ candidates: [] }));
    const ops = scrapeOps(createApiCore(BASE));
    await ops.searchScrape(track, { title: 'x' });
    await ops.applyScrape('t/1', { id: 'c', provider: 'p' }, ['title']);
    await ops.updateTrackMetadata('t/1', { title: 'T', artist: '', album: '', album_artist: '', genre: '', artwork_url: '' });
    expect(calls.map((c) => `${c.method} ${c.url.slice(BASE.length)}`)).toEqual([
      'POST /api/v1/tracks/t%2F1/scrape/search',
      'POST /api/v1/tracks/t%2F1/scrape/apply',
      'PUT /api/v1/tracks/t%2F1/metadata',
    ]);
    expect(JSON.parse(String(calls[1].body))).toEqual({ candidate_id: 'c', provider: 'p', fields: ['title'] });
  });
});
