// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 100, accounts: 'admin' });
  admin = await kit.login();
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown, token = admin) => kit.call(method, path, { token, body });
const P = '/api/v1/admin/audiobook/providers';

describe('audiobook plugins', () => {
  it('installs one plugin per adapter and checks bridge PINs', async () => {
    const made = await call('POST', P, { display_name: 'XiaoAI', base_url: 'http://127.0.0.1:18090', enabled: false, settings: { adapter: 'xiaoai_bridge', project_url: '', request_delay_ms: '1000' } });
    expect(made.json).toMatchObject({ adapter: 'xiaoai_bridge', kind: 'audiobook', credential_configured: false });
    expect((await call('POST', P, { settings: { adapter: 'xiaoai_bridge' } })).status).toBe(409);
    expect((await call('PATCH', `${P}/${made.json.id}`, { credentials: { access_token: 'abc', token: 'abc' } })).status).toBe(400);
    expect((await call('PATCH', `${P}/${made.json.id}`, { enabled: true })).json.enabled).toBe(true);
    // the companion bridge shows in the music plugin centre too, and leaves it with the original
    const music = async () => (await call('GET', '/api/v1/admin/providers')).json.providers.find((p: { kind: string }) => p.kind === 'xiaoai_bridge');
    expect(await music()).toMatchObject({ enabled: true, base_url: 'http://127.0.0.1:18090' });
    expect((await call('DELETE', `${P}/${made.json.id}`)).status).toBe(204);
    expect(await music()).toBeUndefined();
  });

  it('scrapes book metadata through an enabled plugin', async () => {
    const douban = (await call('GET', P)).json.providers.find((p: { adapter: string }) => p.adapter === 'douban');
    const { matches } = (await call('GET', `${P}/${douban.id}/search?query=${encodeURIComponent('三体')}&author=${encodeURIComponent('刘慈欣')}`)).json;
    expect(matches[0]).toMatchObject({ title: '三体', author: '刘慈欣' });
    const { books } = (await call('GET', '/api/v1/books')).json;
    const r = await call('POST', `/api/v1/admin/books/${books[0].book.id}/metadata/scrape`, matches[0]);
    expect(r.json.book).toMatchObject({ title: '三体', author: '刘慈欣', manual_corrected: true });
    expect((await call('POST', `/api/v1/admin/books/${books[0].book.id}/metadata/scrape`, { author: 'x' })).status).toBe(400);
  });
});

describe('audiobook downloads', () => {
  it('searches, lists chapters and queues one job per chapter', async () => {
    const { providers } = (await call('GET', '/api/v1/audiobooks/download/providers')).json;
    const found = (await call('GET', `/api/v1/audiobooks/download/search?q=${encodeURIComponent('鬼吹灯')}&provider=${providers[0].id}`)).json;
    expect(found).toMatchObject({ page: 1, page_size: 20 });
    const b = found.books[0];
    const { chapters } = (await call('GET', `/api/v1/audiobooks/download/books/${b.id}/chapters?provider=${providers[0].id}`)).json;
    const picked = chapters.slice(0, 2).map((c: { id: string; title: string; payload: unknown }, i: number) => ({ id: c.id, chapter_index: i, title: c.title, quality: '64k', payload: c.payload }));
    const made = (await call('POST', '/api/v1/audiobooks/download/jobs', { provider_id: providers[0].id, book_id: b.id, book_title: b.title, author: b.author, cover_url: '', chapters: picked })).json;
    expect(made.enqueued).toBe(2);
    expect(made.jobs[0].track).toMatchObject({ album: '鬼吹灯', payload: { book_title: '鬼吹灯' } });
    expect((await call('GET', '/api/v1/audiobooks/download/jobs')).json.jobs).toHaveLength(2);
    expect((await call('GET', '/api/v1/download/jobs')).json.jobs).toHaveLength(0);
  });
});
