// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 20, accounts: 'admin' });
  admin = await kit.login();
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown) => kit.call(method, path, { token: admin, body });
const source = (name: string, extra: Record<string, unknown> = {}) => ({
  name,
  enabled: false,
  confidence_scorer: 'fuzzy_v1',
  search: { url: 'https://gateway.example/netease/search?query={query}&limit={limit}', method: 'GET', response_mapping: { items_path: 'result.songs' } },
  lyrics: { url: 'https://gateway.example/netease/lyrics?id={id}', response_mapping: { lrc_path: 'lrc.lyric' } },
  ...extra,
});

describe('custom scrape sources', () => {
  it('imports, replaces by name and deletes sources', async () => {
    const r = await call('POST', '/api/v1/admin/scrape-sources/import', { version: 1, minimum_confidence: 0.75, sources: [source('netease'), source('kugou', { lyrics: undefined })] });
    expect(r.json.sources).toEqual([
      { name: 'netease', enabled: false, search_host: 'gateway.example', has_lyrics: true, confidence_scorer: 'fuzzy_v1' },
      { name: 'kugou', enabled: false, search_host: 'gateway.example', has_lyrics: false, confidence_scorer: 'fuzzy_v1' },
    ]);
    const again = await call('POST', '/api/v1/admin/scrape-sources/import', { version: 1, sources: [source('netease', { enabled: true })] });
    expect(again.json.sources.map((s: { name: string; enabled: boolean }) => [s.name, s.enabled])).toEqual([['kugou', false], ['netease', true]]);
    expect((await call('DELETE', '/api/v1/admin/scrape-sources/kugou')).status).toBe(204);
    expect((await call('DELETE', '/api/v1/admin/scrape-sources/kugou')).status).toBe(404);
  });

  it.each([
    [{ sources: [source('a')] }, 'invalid source document: version'],
    [{ version: 1, sources: [] }, 'invalid source document: sources'],
    [{ version: 1, sources: [source('a'), source('a')] }, 'invalid source 2: name'],
    [{ version: 1, sources: [source('a', { search: { url: 'ftp://x/y', response_mapping: {} } })] }, 'invalid source a: search.url'],
  ])('refuses %j', async (doc, error) => {
    const r = await call('POST', '/api/v1/admin/scrape-sources/import', doc);
    expect([r.status, r.json.error]).toEqual([400, error]);
  });
});

describe('network discovery settings', () => {
  it('switches one mechanism at a time', async () => {
    expect((await call('GET', '/api/v1/admin/discovery')).json).toMatchObject({ udp_enabled: true, active_probe_port: 20001, candidate_ports: [19001, 20001, 20100, 20105, 20110] });
    expect((await call('PUT', '/api/v1/admin/discovery', { udp_enabled: false })).json).toMatchObject({ udp_enabled: false, active_probe_port: 0, probed_ports: [] });
    expect((await call('PUT', '/api/v1/admin/discovery', { ssdp_enabled: true })).json.ssdp_enabled).toBe(true);
    expect((await call('PUT', '/api/v1/admin/discovery', { ssdp_enabled: true, udp_enabled: true })).status).toBe(400);
  });
});
