// @vitest-environment node
// The client against the development stand-in: catches drift between our readers and a real server.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from '../../../standin/src/testkit';
import { createApiClient } from './client';
import { describeError } from './core/errors';

let server: Awaited<ReturnType<typeof startStandin>>;
let token: string | null = null;
let unauthorized = 0;

beforeAll(async () => {
  server = await startStandin({ tracks: 30, seed: 7, accounts: 'none' });
});
afterAll(() => server?.close());

const client = () =>
  createApiClient(server.base, {
    getToken: () => token,
    onUnauthorized: () => {
      unauthorized++;
    },
  });

describe('API client against the stand-in', () => {
  it('walks first setup, sign-in, reads and sign-out', async () => {
    const api = client();
    expect(await api.authStatus()).toEqual({ initialized: false });
    await api.register('admin', 'admin-password-1');
    expect(await api.authStatus()).toEqual({ initialized: true });

    const wrong = await api.login('admin', 'nope').catch((e: unknown) => e);
    expect(describeError(wrong)).toBe('账号或密码错误');

    const session = await api.login('admin', 'admin-password-1');
    expect(session.token).not.toBe('');
    token = session.token;

    const me = await api.me();
    expect(me.username).toBe('admin');
    expect((await api.health()).status).toBe('ok');
    expect(typeof (await api.mediaFeatureStatus()).music_available).toBe('boolean');

    const libraries = await api.listLibraries();
    expect(libraries.length).toBeGreaterThan(0);

    const page = await api.listTracks({ limit: 5, offset: 0 });
    expect(page.tracks.length).toBeGreaterThan(0);
    const ids = page.tracks.map((t) => t.id);
    const byIds = await api.listTracksByIds([...ids, ...ids]);
    expect(byIds.tracks.map((t) => t.id)).toEqual(ids);
    // Artwork is signed with a media token from the server, not the session token.
    const art = new URL(byIds.tracks[0].artwork_url!);
    expect(art.searchParams.get('access_token')).toBeTruthy();
    expect(art.searchParams.get('access_token')).not.toBe(token);

    await api.logout();
    const after = await api.me().catch((e: unknown) => e);
    expect(after).toMatchObject({ status: 401 });
    expect(unauthorized).toBeGreaterThan(0);
    token = null;
  });
});
