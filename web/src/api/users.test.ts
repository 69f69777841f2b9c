// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './client';
import { normalizeDiscoverySettings } from './networkDiscovery';
import { installFakeFetch, json } from './test-support';
import { normalizeDeletionPreview } from './users';

const BASE = 'http://users.local/app/tunebarn';
afterEach(() => vi.unstubAllGlobals());

describe('user administration requests', () => {
  it.each([
    ['deleteUser without an action sends no body', (c: ReturnType<typeof createApiClient>) => c.deleteUser('u/2'), 'DELETE', '/api/v1/admin/users/u%2F2', undefined],
    ['deleteUser with an action', (c: ReturnType<typeof createApiClient>) => c.deleteUser('u2', 'transfer_to_admin'), 'DELETE', '/api/v1/admin/users/u2', { download_library_action: 'transfer_to_admin' }],
    ['updateUser', (c: ReturnType<typeof createApiClient>) => c.updateUser('u2', { role: 'member', status: 'active', music_download: true }), 'PATCH', '/api/v1/admin/users/u2', { role: 'member', status: 'active', music_download: true }],
    ['setLibraryPermission', (c: ReturnType<typeof createApiClient>) => c.setLibraryPermission('lib 1', 'u2', 'view'), 'PUT', '/api/v1/admin/libraries/lib%201/permissions/u2', { role: 'view' }],
    ['revokeUserSessions', (c: ReturnType<typeof createApiClient>) => c.revokeUserSessions('u2'), 'POST', '/api/v1/admin/users/u2/sessions/revoke', undefined],
    ['updateDiscoverySettings', (c: ReturnType<typeof createApiClient>) => c.updateDiscoverySettings({ ssdp_enabled: false }), 'PUT', '/api/v1/admin/discovery', { ssdp_enabled: false }],
  ])('%s', async (_name, callOp, method, path, body) => {
    const { calls } = installFakeFetch((call) => (call.method === 'DELETE' || call.url.endsWith('/revoke') ? new Response(null, { status: 204 }) : json({})));
    await callOp(createApiClient(BASE));
    const call = calls.find((c) => c.method === method)!;
    expect(call.url).toBe(`${BASE}${path}`);
    expect(call.body === undefined || call.body === null ? undefined : JSON.parse(String(call.body))).toEqual(body);
  });

  it('reads the user list and permission lists defensively', async () => {
    installFakeFetch((call) =>
      call.url.includes('/permissions') ? json({ permissions: [{ library_id: 'm', user_id: 'u2' }] }) : json({ users: [{ id: 'u1', username: 'a' }] }),
    );
    const client = createApiClient(BASE);
    expect((await client.listUsers()).map((u) => u.username)).toEqual(['a']);
    expect(await client.listLibraryPermissions('m')).toEqual([{ library_id: 'm', user_id: 'u2', role: 'view' }]);
    installFakeFetch(() => json({ users: 'nope', permissions: {} }));
    expect(await client.listUsers()).toEqual([]);
    expect(await client.listLibraryPermissions('m')).toEqual([]);
  });

  it('reads previews and discovery settings with their defaults', () => {
    expect(normalizeDeletionPreview({ has_download_library: true, track_count: '12', active_download_jobs: null })).toEqual({ has_download_library: true, track_count: 12 });
    expect(normalizeDeletionPreview(null)).toEqual({ has_download_library: false });
    expect(normalizeDiscoverySettings({ udp_enabled: true, candidate_ports: 'x', probed_ports: [19001, '20001', 'x'], message: 5 })).toEqual({
      udp_enabled: true,
      ssdp_enabled: false,
      active_probe_port: 0,
      candidate_ports: [],
      probed_ports: [19001, 20001],
      port_in_use: [],
      message: '',
    });
  });
});
