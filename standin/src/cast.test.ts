// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startStandin } from './testkit.js';

let kit: Awaited<ReturnType<typeof startStandin>>;
let token: string;
beforeAll(async () => {
  kit = await startStandin({ tracks: 30, accounts: 'admin' });
  token = await kit.login();
});
afterAll(() => kit.close());

const call = (method: string, path: string, body?: unknown) => kit.call(method, path, { token, body });

describe('casting', () => {
  it('plays on a DLNA renderer and reports its transport state', async () => {
    const { devices } = (await call('GET', '/api/v1/dlna/devices')).json;
    const id = devices[0].id;
    expect((await call('GET', `/api/v1/dlna/status?device_id=${id}`)).json.state).toBe('STOPPED');
    await call('POST', '/api/v1/dlna/play', { device_id: id, track_id: 'trk-000001', transcode: 'mp3' });
    const playing = (await call('GET', `/api/v1/dlna/status?device_id=${id}`)).json;
    expect(playing).toMatchObject({ state: 'PLAYING', volume: 50 });
    expect(playing.track_duration).toMatch(/^0:00:\d\d$/);
    await call('POST', '/api/v1/dlna/control', { device_id: id, action: 'pause' });
    await call('POST', '/api/v1/dlna/control', { device_id: id, action: 'volume', volume: 30 });
    expect((await call('GET', `/api/v1/dlna/status?device_id=${id}`)).json).toMatchObject({ state: 'PAUSED_PLAYBACK', volume: 30 });
  });

  it.each([
    ['POST', '/api/v1/dlna/devices', { address: 'not an address' }, 400],
    ['POST', '/api/v1/dlna/play', { device_id: 'nope', track_id: 'trk-000001' }, 404],
    ['POST', '/api/v1/dlna/play', { device_id: 'dlna-study', track_id: 'nope' }, 404],
    ['POST', '/api/v1/dlna/control', { device_id: 'dlna-study', action: 'explode' }, 400],
    ['POST', '/api/v1/local-output/volume', { volume: 101 }, 400],
    ['POST', '/api/v1/xiaoai/queue', { tracks: [] }, 400],
  ])('%s %s %j answers %i', async (method, path, body, status) => {
    expect((await call(method, path, body)).status).toBe(status);
  });

  it('adds a renderer by address once', async () => {
    const a = (await call('POST', '/api/v1/dlna/devices', { address: 'http://192.168.1.77:1900/desc.xml' })).json.device;
    const b = (await call('POST', '/api/v1/dlna/devices', { address: '192.168.1.77' })).json.device;
    expect(b.id).toBe(a.id);
  });

  it('queues on a XiaoAI speaker and shows it playing', async () => {
    await call('POST', '/api/v1/xiaoai/queue', { device_id: 'xiaoai-2', tracks: [{ id: 'trk-000002' }, { id: 'trk-000003' }], start_index: 1, queue_name: 'Web播放队列' });
    const { devices } = (await call('GET', '/api/v1/xiaoai/devices')).json;
    expect(devices.find((d: { device_id: string }) => d.device_id === 'xiaoai-2')).toMatchObject({ is_playing: true });
    expect((await call('GET', '/api/v1/xiaoai/status')).json.bridge_status).toBe('online');
  });

  it('drives the local output', async () => {
    await call('POST', '/api/v1/local-output/play', { track_id: 'trk-000004', volume: 40 });
    expect((await call('GET', '/api/v1/local-output/status')).json.playback).toMatchObject({ state: 'playing', volume: 40 });
    await call('POST', '/api/v1/local-output/control', { action: 'stop' });
    expect((await call('GET', '/api/v1/local-output/status')).json.playback.state).toBe('stopped');
  });
});

describe('server log export', () => {
  it('answers recent requests as plain text', async () => {
    const r = await fetch(`${kit.base}/api/v1/system/logs?hours=1`, { headers: { 'X-Tunebarn-Token': `Bearer ${token}`, Accept: 'text/plain, */*' } });
    expect(r.headers.get('content-type')).toContain('text/plain');
    expect(await r.text()).toMatch(/path=\/api\/v1\/dlna\/devices status=200/);
  });
});
