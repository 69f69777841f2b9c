// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Library } from './library.js';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let token: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 240, accounts: 'admin' });
  token = await kit.login();
});
afterAll(() => kit.close());

const get = async (path: string) => (await kit.call('GET', path, { token })).json;

describe('track listing', () => {
  it.each([
    ['title', 'asc'],
    ['artist', 'asc'],
    ['album', 'asc'],
    ['modified', 'desc'],
    ['created', 'desc'],
    ['size', 'desc'],
  ])('pages by %s %s agree with the id list and repeat identically', async (sort, order) => {
    const ids = await get(`/api/v1/tracks/ids?sort=${sort}&order=${order}`);
    expect(ids.total).toBe(240);
    const paged: string[] = [];
    for (let offset = 0; offset < 240; offset += 70) {
      const page = await get(`/api/v1/tracks?limit=70&offset=${offset}&sort=${sort}&order=${order}`);
      expect(page.total).toBe(240);
      paged.push(...page.tracks.map((t: { id: string }) => t.id));
    }
    expect(paged).toEqual(ids.ids);
    expect((await get(`/api/v1/tracks/ids?sort=${sort}&order=${order}`)).ids).toEqual(ids.ids);
  });

  it('orders sizes from largest to smallest', async () => {
    const { tracks } = await get('/api/v1/tracks?limit=240&sort=size&order=desc');
    const sizes = tracks.map((t: Record<string, unknown>) => Number(t.size_bytes ?? t.sizeBytes));
    expect(sizes).toEqual([...sizes].sort((a, b) => b - a));
  });

  it('searches case-insensitively and keeps the rest of the query', async () => {
    const all = await get('/api/v1/tracks?limit=240');
    const needle = String(all.tracks[5].title).slice(0, 3);
    const found = await get(`/api/v1/tracks?limit=240&query=${encodeURIComponent(needle.toUpperCase())}`);
    expect(found.total).toBeGreaterThan(0);
    const lib = await get(`/api/v1/tracks?limit=240&query=${encodeURIComponent(needle)}&library_id=lib-archive`);
    expect(lib.tracks.every((t: { library_id: string }) => t.library_id === 'lib-archive')).toBe(true);
    expect((await get('/api/v1/tracks?query=no-such-thing-anywhere')).total).toBe(0);
  });

  it('answers pages past the end empty with the real total', async () => {
    const r = await get('/api/v1/tracks?limit=100&offset=1000');
    expect([r.tracks.length, r.total]).toEqual([0, 240]);
  });

  it('gives initials whose offsets point at their first track', async () => {
    const ids = (await get('/api/v1/tracks/ids?sort=title&order=asc')).ids;
    const { ready, initials } = await get('/api/v1/tracks/initials?sort=title&order=asc');
    expect(ready).toBe(true);
    let sum = 0;
    for (const e of initials) {
      expect(ids[e.offset]).toBe(e.track_id);
      expect(e.offset).toBe(sum);
      sum += e.count;
    }
    expect(sum).toBe(240);
    expect(initials.at(-1).initial).toBe('#');
  });

  it('returns tracks by id in request order, skipping unknown ids', async () => {
    const r = await get('/api/v1/tracks?ids=trk-000003,missing,trk-000001,trk-000003');
    expect(r.tracks.map((t: { id: string }) => t.id)).toEqual(['trk-000003', 'trk-000001']);
  });

  it.each([
    ['limit=abc', 400],
    ['library_id=nope', 404],
    ['metadata=weird', 400],
  ])('refuses %s', async (q, status) => {
    expect((await kit.call('GET', `/api/v1/tracks?${q}`, { token })).status).toBe(status);
  });

  it('limits a member to the libraries granted', async () => {
    const member = await kit.login('listener', 'listener123');
    const r = (await kit.call('GET', '/api/v1/tracks?limit=240', { token: member })).json;
    expect(r.tracks.every((t: { library_id: string }) => t.library_id === 'lib-music')).toBe(true);
    const archived = (await get('/api/v1/tracks?limit=1&library_id=lib-archive')).tracks[0].id;
    expect((await kit.call('GET', `/api/v1/tracks/${archived}/lyrics`, { token: member })).status).toBe(404);
  });
});

describe('audio streams', () => {
  const stream = (query: string, range?: string) =>
    fetch(`${kit.base}/api/v1/tracks/trk-000002/stream?access_token=${token}${query}`, { headers: range ? { Range: range } : {} });

  it.each([
    [undefined, 200, null],
    ['bytes=0-99', 206, 100],
    ['bytes=-10', 206, 10],
    ['bytes=100-', 206, -100],
    ['bytes=0-1,5-9', 200, null],
    ['bytes=99999999-', 416, 0],
  ])('answers Range %s with %i', async (range, status, length) => {
    const full = Number((await stream('')).headers.get('content-length'));
    const r = await stream('', range);
    expect(r.status).toBe(status);
    expect(r.headers.get('accept-ranges')).toBe('bytes');
    const body = Buffer.from(await r.arrayBuffer());
    const expected = length === null ? full : length < 0 ? full + length : length;
    expect(body.length).toBe(expected);
    if (status === 206) expect(r.headers.get('content-range')).toMatch(new RegExp(`^bytes \\d+-\\d+/${full}$`));
    if (status === 416) expect(r.headers.get('content-range')).toBe(`bytes */${full}`);
    if (range === 'bytes=0-99') expect(body.subarray(0, 4).toString()).toBe('RIFF');
  });

  it('starts a stream later when asked for start_ms', async () => {
    const whole = Buffer.from(await (await stream('')).arrayBuffer());
    const later = Buffer.from(await (await stream('&start_ms=10000&transcode=mp3&bitrate=192k')).arrayBuffer());
    expect(whole.length - later.length).toBe(10 * 8000 * 2);
    expect(later.readUInt32LE(40)).toBe(later.length - 44);
    expect(later.subarray(0, 4).toString()).toBe('RIFF');
  });

  it.each([
    ['&start_ms=-5', 400],
    ['&transcode=flac', 400],
    ['&bitrate=fast', 400],
  ])('refuses %s', async (q, status) => {
    expect((await stream(q)).status).toBe(status);
  });

  it('sends stream files on to their proxied copy', async () => {
    const strm = (await get('/api/v1/tracks?limit=1&query=.strm')).tracks[0];
    expect(strm.extension).toBe('strm');
    const first = await fetch(`${kit.base}/api/v1/tracks/${strm.id}/stream?access_token=${token}&start_ms=2000`, { redirect: 'manual' });
    expect(first.status).toBe(302);
    const next = new URL(first.headers.get('location')!, first.url);
    expect(next.pathname).toBe(`/api/v1/tracks/${strm.id}/stream`);
    expect([next.searchParams.get('proxy'), next.searchParams.get('start_ms'), next.searchParams.get('access_token')]).toEqual(['1', '2000', token]);
    expect((await fetch(next)).headers.get('content-type')).toBe('audio/wav');
  });

  it('logs stream requests with their query for browser tests', async () => {
    await stream('&start_ms=1234');
    const { requests } = (await kit.call('GET', '/__standin/requests?path=/api/v1/tracks/trk-000002/stream')).json;
    expect(requests.at(-1).query.start_ms).toBe('1234');
  });
});

describe('library events', () => {
  it('delivers a triggered event to an open stream', async () => {
    const ctrl = new AbortController();
    const res = await fetch(`${kit.base}/api/v1/library/events?access_token=${token}`, { signal: ctrl.signal });
    expect(res.headers.get('content-type')).toContain('text/event-stream');
    const reader = res.body!.getReader();
    const decoder = new TextDecoder();
    let text = '';
    text += decoder.decode((await reader.read()).value);
    expect(text).toContain(': connected');
    const sent = await kit.call('POST', '/__standin/events', { body: { data: { reason: 'test' } } });
    expect(sent.json.delivered).toBe(1);
    while (!/event: library\.updated\ndata: .*\n\n/.test(text)) text += decoder.decode((await reader.read()).value);
    expect(text).toMatch(/event: library\.updated\ndata: \{"reason":"test"\}/);
    ctrl.abort();
  });
});

describe('test controls', () => {
  it('answers placeholder pages for the next requests only', async () => {
    await kit.call('POST', '/__standin/placeholder', { body: { count: 2 } });
    for (const expected of ['text/plain', 'text/plain', 'application/json']) {
      const r = await fetch(`${kit.base}/healthz`);
      expect(r.status).toBe(200);
      expect(r.headers.get('content-type')).toContain(expected);
    }
  });

  it('injects a failure for one matching request', async () => {
    await kit.call('POST', '/__standin/fail', { body: { path: '/api/v1/tracks', status: 501, count: 1 } });
    expect((await kit.call('GET', '/api/v1/tracks?limit=5', { token })).status).toBe(501);
    expect((await kit.call('GET', '/api/v1/tracks?limit=5', { token })).status).toBe(200);
  });
});

describe('search over the catalogue', () => {
  const filter = (query: string, libraryId?: string) => ({ allowed: new Set(['lib-music', 'lib-archive']), libraryId, query, exclude: new Set<string>() });

  it('answers a search typed a key at a time exactly as a search typed at once', () => {
    const typing = new Library(600, 7);
    // Growing texts, a deletion, a text that only contains an earlier one in its middle, another scope.
    const steps: [string, string?][] = [['a'], ['an'], ['and'], ['an'], ['e'], ['le'], ['lea'], ['fla'], ['flac'], ['flac', 'lib-archive'], ['zzz'], ['zzzz'], ['']];
    for (const [text, lib] of steps) {
      for (const [sort, desc] of [['title', false], ['size', true]] as const) {
        const fresh = new Library(600, 7).list(filter(text, lib), sort, desc);
        expect(typing.list(filter(text, lib), sort, desc), `${text} ${lib ?? ''} ${sort}`).toEqual(fresh);
      }
    }
  });
});
