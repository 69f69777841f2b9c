import { HttpError, readJson, sendJson } from './http.js';
import type { TrackRec } from './library.js';
import type { Ctx, Router } from './router.js';
import type { Account, State } from './state.js';
import { requireMusic } from './tracks.js';

interface Playing {
  track: { id: string; title: string; artist: string; album?: string; duration_ms: number };
  started: number;
  pausedAt?: number;
}

/** Pretend output devices: each remembers what it plays and since when. */
export class CastState {
  dlna = [
    { id: 'dlna-livingroom', friendly_name: '客厅电视', manufacturer: 'Sony', model_name: 'BRAVIA KD-55', host: '192.168.1.20' },
    { id: 'dlna-study', friendly_name: '书房音箱', manufacturer: 'Yamaha', model_name: 'WX-021', host: '192.168.1.31' },
  ];
  xiaoai = [
    { device_id: 'xiaoai-1', name: '卧室小爱', hardware: 'LX06' },
    { device_id: 'xiaoai-2', name: '客厅小爱 Pro', hardware: 'L05C' },
  ];
  airplay = [
    { id: 'airplay-1', name: 'HomePod mini', model: 'AudioAccessory5,1', host: '192.168.1.40', port: 7000 },
    { id: 'airplay-2', name: '厨房 AirPort Express', model: 'AirPort10,115', host: '192.168.1.41', port: 7000 },
  ];
  playing = new Map<string, Playing>();
  volume = new Map<string, number>();
  selectedXiaoai = 'xiaoai-1';
}

const cast = new WeakMap<State, CastState>();
function state(st: State): CastState {
  let c = cast.get(st);
  if (!c) cast.set(st, (c = new CastState()));
  return c;
}

function hms(ms: number): string {
  const s = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(s / 3600)}:${String(Math.floor((s % 3600) / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`;
}

function elapsed(p: Playing): number {
  return Math.min(p.track.duration_ms, (p.pausedAt ?? Date.now()) - p.started);
}

function trackFor(ctx: Ctx, a: Account, id: unknown): TrackRec {
  const t = typeof id === 'string' ? ctx.st.library.byId.get(id) : undefined;
  if (!ctx.st.visible(a, t)) throw new HttpError(404, 'track not found');
  return t;
}

function entry(t: TrackRec) {
  return { id: t.id, title: t.title.text, artist: t.artist.text, album: t.album.text, duration_ms: t.durationMs };
}

function control(c: CastState, key: string, action: unknown, allowed: string[]): void {
  if (typeof action !== 'string' || !allowed.includes(action)) throw new HttpError(400, 'invalid action');
  const p = c.playing.get(key);
  if (!p) throw new HttpError(409, 'nothing is playing on this device');
  if (action === 'pause') p.pausedAt ??= Date.now();
  else if (action === 'play' || action === 'resume') {
    if (p.pausedAt !== undefined) p.started += Date.now() - p.pausedAt;
    p.pausedAt = undefined;
  } else if (action === 'stop') c.playing.delete(key);
  else if (action === 'next' || action === 'previous') p.started = Date.now();
}

function volumeOf(v: unknown): number {
  if (typeof v !== 'number' || !Number.isFinite(v) || v < 0 || v > 100) throw new HttpError(400, 'invalid volume');
  return Math.round(v);
}

export function registerCast(r: Router): void {
  const dev = <T extends { id?: string; device_id?: string }>(list: T[], id: unknown): T => {
    const d = list.find((x) => (x.id ?? x.device_id) === id);
    if (!d) throw new HttpError(404, 'device not found');
    return d;
  };

  // DLNA renderers
  r.get('/api/v1/dlna/devices', (ctx) => {
    requireMusic(ctx);
    sendJson(ctx.res, 200, { devices: state(ctx.st).dlna });
  });
  r.post('/api/v1/dlna/devices', async (ctx) => {
    requireMusic(ctx);
    const body = await readJson(ctx.req);
    const address = typeof body.address === 'string' ? body.address.trim() : '';
    let host: string;
    try {
      host = /^\d{1,3}(\.\d{1,3}){3}$/.test(address) ? address : new URL(address).hostname;
    } catch {
      throw new HttpError(400, 'invalid address');
    }
    if (!host) throw new HttpError(400, 'invalid address');
    const c = state(ctx.st);
    let d = c.dlna.find((x) => x.host === host);
    if (!d) {
      d = { id: `dlna-${host}`, friendly_name: `DLNA 设备 (${host})`, manufacturer: 'Generic', model_name: 'MediaRenderer', host };
      c.dlna.push(d);
    }
    sendJson(ctx.res, 200, { device: d });
  });
  r.post('/api/v1/dlna/play', async (ctx) => {
    const a = requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    const d = dev(c.dlna, body.device_id);
    c.playing.set(d.id, { track: entry(trackFor(ctx, a, body.track_id)), started: Date.now() });
    sendJson(ctx.res, 200, { success: true });
  });
  r.post('/api/v1/dlna/control', async (ctx) => {
    requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    const d = dev(c.dlna, body.device_id);
    if (body.action === 'volume') c.volume.set(d.id, volumeOf(body.volume));
    else control(c, d.id, body.action, ['play', 'pause', 'stop']);
    sendJson(ctx.res, 200, { success: true });
  });
  r.get('/api/v1/dlna/status', (ctx) => {
    requireMusic(ctx);
    const c = state(ctx.st);
    const d = dev(c.dlna, ctx.query.get('device_id'));
    const p = c.playing.get(d.id);
    const volume = c.volume.get(d.id) ?? 50;
    if (!p) {
      sendJson(ctx.res, 200, { state: 'STOPPED', rel_time: '0:00:00', track_duration: '0:00:00', volume });
      return;
    }
    const done = elapsed(p) >= p.track.duration_ms;
    sendJson(ctx.res, 200, { state: done ? 'STOPPED' : p.pausedAt ? 'PAUSED_PLAYBACK' : 'PLAYING', rel_time: hms(elapsed(p)), track_duration: hms(p.track.duration_ms), volume, title: p.track.title });
  });

  // XiaoAI speakers through the bridge
  r.get('/api/v1/xiaoai/devices', (ctx) => {
    requireMusic(ctx);
    const c = state(ctx.st);
    const devices = c.xiaoai.map((d) => {
      const p = c.playing.get(d.device_id);
      return { ...d, is_selected: d.device_id === c.selectedXiaoai, is_playing: !!p && !p.pausedAt && elapsed(p) < p.track.duration_ms, current_track: p ? { title: p.track.title, artist: p.track.artist } : undefined, has_custom_account: false };
    });
    sendJson(ctx.res, 200, { devices, user_device_id: c.selectedXiaoai });
  });
  r.get('/api/v1/xiaoai/status', (ctx) => {
    requireMusic(ctx);
    const c = state(ctx.st);
    const d = dev(c.xiaoai, ctx.query.get('device_id') || c.selectedXiaoai);
    sendJson(ctx.res, 200, { device: { connected: true, name: d.name }, bridge_status: 'online' });
  });
  r.post('/api/v1/xiaoai/play', async (ctx) => {
    const a = requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    const d = dev(c.xiaoai, body.device_id ?? c.selectedXiaoai);
    const track = body.track as Record<string, unknown> | undefined;
    c.playing.set(d.device_id, { track: entry(trackFor(ctx, a, track?.id)), started: Date.now() });
    c.selectedXiaoai = d.device_id;
    sendJson(ctx.res, 200, { success: true });
  });
  r.post('/api/v1/xiaoai/queue', async (ctx) => {
    const a = requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    const d = dev(c.xiaoai, body.device_id ?? c.selectedXiaoai);
    if (!Array.isArray(body.tracks) || body.tracks.length === 0) throw new HttpError(400, 'invalid request body');
    const start = Number.isInteger(body.start_index) ? (body.start_index as number) : 0;
    if (start < 0 || start >= body.tracks.length) throw new HttpError(400, 'invalid start_index');
    const first = body.tracks[start] as Record<string, unknown>;
    c.playing.set(d.device_id, { track: entry(trackFor(ctx, a, first?.id)), started: Date.now() });
    sendJson(ctx.res, 200, { success: true, queued: body.tracks.length });
  });
  r.post('/api/v1/xiaoai/control', async (ctx) => {
    requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    const d = dev(c.xiaoai, body.device_id ?? c.selectedXiaoai);
    control(c, d.device_id, body.action, ['play', 'pause', 'next', 'previous', 'stop']);
    sendJson(ctx.res, 200, { success: true });
  });

  // AirPlay 2 receivers
  r.get('/api/v1/airplay/devices', (ctx) => {
    requireMusic(ctx);
    const c = state(ctx.st);
    sendJson(ctx.res, 200, { devices: c.airplay.map((d) => ({ ...d, is_playing: c.playing.has(d.id) && !c.playing.get(d.id)!.pausedAt, is_connected: c.playing.has(d.id) })) });
  });
  r.get('/api/v1/airplay/status', (ctx) => {
    requireMusic(ctx);
    const c = state(ctx.st);
    const d = c.airplay.find((x) => c.playing.has(x.id));
    const p = d && c.playing.get(d.id);
    sendJson(ctx.res, 200, p ? { state: p.pausedAt ? 'paused' : 'playing', device_name: d.name, title: p.track.title } : { state: 'idle' });
  });
  r.post('/api/v1/airplay/play', async (ctx) => {
    const a = requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    const d = dev(c.airplay, body.device_id);
    c.playing.set(d.id, { track: entry(trackFor(ctx, a, body.track_id)), started: Date.now() });
    sendJson(ctx.res, 200, { success: true });
  });
  r.post('/api/v1/airplay/control', async (ctx) => {
    requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    control(c, dev(c.airplay, body.device_id).id, body.action, ['play', 'pause', 'next', 'previous']);
    sendJson(ctx.res, 200, { success: true });
  });

  // the server's own audio output
  r.get('/api/v1/local-output/status', (ctx) => {
    requireMusic(ctx);
    const c = state(ctx.st);
    const p = c.playing.get('local');
    const volume = c.volume.get('local') ?? 60;
    sendJson(ctx.res, 200, {
      service_online: true,
      success: true,
      playback: p ? { state: p.pausedAt ? 'paused' : elapsed(p) < p.track.duration_ms ? 'playing' : 'stopped', title: p.track.title, artist: p.track.artist, volume } : { state: 'stopped', volume },
      mixer: { volume },
      sound_card: { card: 'USB Audio Device' },
    });
  });
  r.post('/api/v1/local-output/play', async (ctx) => {
    const a = requireMusic(ctx);
    const body = await readJson(ctx.req);
    const c = state(ctx.st);
    if (body.volume !== undefined) c.volume.set('local', volumeOf(body.volume));
    c.playing.set('local', { track: entry(trackFor(ctx, a, body.track_id)), started: Date.now() });
    sendJson(ctx.res, 200, { success: true });
  });
  r.post('/api/v1/local-output/control', async (ctx) => {
    requireMusic(ctx);
    const body = await readJson(ctx.req);
    control(state(ctx.st), 'local', body.action, ['pause', 'resume', 'stop']);
    sendJson(ctx.res, 200, { success: true });
  });
  r.post('/api/v1/local-output/volume', async (ctx) => {
    requireMusic(ctx);
    const body = await readJson(ctx.req);
    state(ctx.st).volume.set('local', volumeOf(body.volume));
    sendJson(ctx.res, 200, { success: true });
  });
}
