// @vitest-environment node
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let admin: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 150, accounts: 'admin' });
  admin = await kit.login();
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown) => kit.call(method, path, { token: admin, body });
const libs = async () => (await call('GET', '/api/v1/libraries')).json.libraries as { id: string; name: string; track_count: number; directories: { id: number; path: string; missing: boolean }[] }[];

describe('library administration', () => {
  it('lists roots and browses them, marking mounted folders', async () => {
    expect((await call('GET', '/api/v1/admin/library-roots')).json.roots.map((r: { id: string }) => r.id)).toEqual(['vol1', 'vol2']);
    const top = (await call('GET', '/api/v1/admin/library-roots/browse?root=vol1&path=')).json;
    expect(top).toMatchObject({ root: 'vol1', path: '', absolute_path: '/vol1', occupied: false });
    const music = top.directories.find((d: { name: string }) => d.name === 'music');
    expect(music).toMatchObject({ path: 'music', occupied: true, library_name: '主曲库', has_children: true });
    const books = (await call('GET', '/api/v1/admin/library-roots/browse?root=vol1&path=audiobooks')).json;
    expect(books.occupied).toBe(true);
    expect((await call('GET', '/api/v1/admin/library-roots/browse?root=vol1&path=downloads')).json.occupied).toBe(false);
  });

  it.each([
    ['root=nope&path=', 400],
    ['root=vol1&path=../etc', 400],
    ['root=vol1&path=no/such/dir', 404],
  ])('refuses browsing %s', async (q, status) => {
    expect((await call('GET', `/api/v1/admin/library-roots/browse?${q}`)).status).toBe(status);
  });

  it('creates, renames and deletes a library, refusing duplicate names', async () => {
    const created = await call('POST', '/api/v1/admin/libraries', { name: ' 新曲库 ', kind: 'music' });
    expect(created.status).toBe(201);
    expect(created.json.library).toMatchObject({ name: '新曲库', kind: 'music', directories: [], track_count: 0 });
    const id = created.json.library.id;
    expect((await call('POST', '/api/v1/admin/libraries', { name: '新曲库' })).status).toBe(409);
    expect((await call('POST', '/api/v1/admin/libraries', { name: '新曲库', kind: 'audiobook' })).status).toBe(201);
    expect((await call('PUT', `/api/v1/admin/libraries/${id}`, { name: '主曲库' })).status).toBe(409);
    expect((await call('PUT', `/api/v1/admin/libraries/${id}`, { name: '改名' })).json.library.name).toBe('改名');
    expect((await call('DELETE', `/api/v1/admin/libraries/${id}`)).status).toBe(204);
    expect((await libs()).some((l) => l.id === id)).toBe(false);
  });

  it('moves tracks with their mounted directory and refuses overlaps', async () => {
    const target = (await call('POST', '/api/v1/admin/libraries', { name: 'Hi-Res' })).json.library.id;
    const main = (await libs()).find((l) => l.id === 'lib-music')!;
    const hires = main.directories.find((d) => d.path === '/vol1/music-hires')!;
    expect((await call('POST', `/api/v1/admin/libraries/${target}/directories`, { root: 'vol1', path: 'music-hires' })).status).toBe(409);
    expect((await call('DELETE', `/api/v1/admin/libraries/lib-music/directories/${hires.id}`)).status).toBe(204);
    const added = await call('POST', `/api/v1/admin/libraries/${target}/directories`, { root: 'vol1', path: 'music-hires' });
    expect(added.json.directory).toMatchObject({ library_id: target, path: '/vol1/music-hires', missing: false });
    const after = await libs();
    expect(after.find((l) => l.id === target)!.track_count).toBeGreaterThan(0);
    expect(after.find((l) => l.id === 'lib-music')!.track_count).toBe(main.track_count - after.find((l) => l.id === target)!.track_count);
    const batch = await call('POST', `/api/v1/admin/libraries/${target}/directories/batch`, { directories: [{ root: 'vol1', path: 'downloads/incoming' }, { root: 'vol1', path: 'downloads' }] });
    expect(batch.status).toBe(409);
    expect((await call('POST', `/api/v1/admin/libraries/${target}/directories/batch`, { directories: [{ root: 'vol1', path: 'downloads' }, { root: 'vol2', path: 'backup' }] })).json.directories).toHaveLength(2);
  });

  it('only lets administrators manage libraries', async () => {
    const member = await kit.login('listener', 'listener123');
    expect((await kit.call('POST', '/api/v1/admin/libraries', { token: member, body: { name: 'x' } })).status).toBe(403);
  });
});

describe('scans and watcher', () => {
  it('runs a background scan that can be paused and resumed', async () => {
    const started = await call('POST', '/api/v1/library/scan?kind=music');
    expect(started.json.status).toBe('started');
    expect((await call('POST', '/api/v1/library/scan/control?kind=music', { action: 'pause' })).status).toBe(200);
    const paused = (await call('GET', '/api/v1/library/status')).json;
    expect(paused).toMatchObject({ scanning: false, scan_control_state: 'paused' });
    expect(paused.ingestion.files_total).toBeGreaterThan(0);
    await call('POST', '/api/v1/library/scan/control?kind=music', { action: 'resume' });
    for (;;) {
      const s = (await call('GET', '/api/v1/library/status')).json;
      if (!s.scanning) {
        expect(s.ingestion).toBeNull();
        break;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    expect((await call('POST', '/api/v1/library/scan/control?kind=music', { action: 'pause' })).status).toBe(409);
    expect((await call('POST', '/api/v1/library/scan/control?kind=music', { action: 'explode' })).status).toBe(400);
  });

  it('walks the mounted folders on disk, reporting each step on the event stream', async () => {
    const st = kit.standin.st;
    const onDisk = (dir: string): number =>
      readdirSync(join(st.scan.tree.base, dir), { withFileTypes: true }).reduce((n, e) => n + (e.isDirectory() ? onDisk(`${dir}/${e.name}`) : 1), 0);
    const expected = (await libs()).filter((l) => l.id !== 'lib-books').flatMap((l) => l.directories).filter((d) => !d.missing).reduce((n, d) => n + onDisk(d.path), 0);
    const steps: { processed: number; total: number; state: string }[] = [];
    const emit = st.events.emit.bind(st.events);
    st.events.emit = (event, data) => {
      if (event === 'library.scan') steps.push(data as (typeof steps)[number]);
      return emit(event, data);
    };
    try {
      const started = (await call('POST', '/api/v1/library/scan?kind=music')).json;
      expect(started.total).toBe(expected);
      await vi.waitFor(() => expect(steps.at(-1)?.state).toBe('idle'), { timeout: 10_000 });
    } finally {
      st.events.emit = emit;
    }
    const processed = steps.map((s) => s.processed);
    expect(processed).toEqual([...processed].sort((a, b) => a - b));
    expect(processed.at(-1)).toBe(expected);
    expect(new Set(processed).size).toBeGreaterThan(2);
  });

  it('removes its folder when the state goes', async () => {
    const other = await startStandin({ tracks: 20 });
    const base = other.standin.st.scan.tree.base;
    expect(existsSync(join(base, 'vol1'))).toBe(true);
    await other.close();
    expect(existsSync(base)).toBe(false);
  });

  it('starts from nothing when asked for a fresh server', async () => {
    const other = await startStandin({ tracks: 20, accounts: 'admin' });
    try {
      const reset = await other.call('POST', '/__standin/reset', { body: { accounts: 'admin', fresh: true } });
      expect(reset.json.onboarding).toBe(false);
      const token = await other.login();
      expect((await other.call('GET', '/api/v1/libraries', { token })).json.libraries).toEqual([]);
      expect((await other.call('GET', '/api/v1/tracks?limit=1', { token })).json.total).toBe(0);
      expect((await other.call('GET', '/api/v1/books', { token })).json.books).toEqual([]);
      // mounting the audiobook folder into a new audiobook library brings its books back
      const lib = (await other.call('POST', '/api/v1/admin/libraries', { token, body: { name: '书', kind: 'audiobook' } })).json.library.id;
      await other.call('POST', `/api/v1/admin/libraries/${lib}/directories`, { token, body: { root: 'vol1', path: 'audiobooks' } });
      const books = (await other.call('GET', '/api/v1/books', { token })).json.books as { library_id?: string }[];
      expect(books.length).toBeGreaterThan(0);
    } finally {
      await other.close();
    }
  });

  it('switches the watcher', async () => {
    expect((await call('PUT', '/api/v1/library/watch', { enabled: false })).json).toMatchObject({ enabled: false, active: false });
    expect((await call('GET', '/api/v1/library/watch')).json.enabled).toBe(false);
    expect((await call('PUT', '/api/v1/library/watch', { enabled: 'on' })).status).toBe(400);
  });
});
