import { HttpError, readJson, sendJson } from './http.js';
import type { TrackRec } from './library.js';
import { applyValues, checkValue, currentValue, isMetaField, META_FIELDS, type MetaField } from './metadata.js';
import { hash32, intBetween, pick, rng } from './random.js';
import type { Ctx, Router } from './router.js';
import type { Account, State } from './state.js';
import { requireMusic, visibleTrack } from './tracks.js';
import { trackJson } from './trackjson.js';
import { GENRES } from './vocab.js';

export const PROVIDERS = ['musicbrainz', 'netease', 'itunes', 'lrclib'];
const DEFAULT_CANDIDATES = 4;
const MAX_CANDIDATES = 50;

export function requireEdit(ctx: Ctx, a: Account, t: TrackRec): void {
  const p = ctx.st.permission(a, t.libraryId);
  if (p !== 'contribute' && p !== 'manage') throw new HttpError(403, 'permission denied', 'forbidden');
}

function coverData(hue: number): string {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256"><rect width="256" height="256" fill="hsl(${hue} 60% 50%)"/><circle cx="128" cy="128" r="60" fill="hsl(${(hue + 180) % 360} 60% 70%)"/></svg>`;
  return `data:image/svg+xml;utf8,${encodeURIComponent(svg)}`;
}

export interface Conditions {
  title?: string;
  artist?: string;
  album?: string;
}

/** Deterministic candidates for a track and search conditions. */
export function makeCandidates(st: State, t: TrackRec, cond: Conditions, count: number, providers = PROVIDERS): Record<string, unknown>[] {
  const seed = st.options.seed;
  const out: Record<string, unknown>[] = [];
  for (let i = 0; i < count; i++) {
    const r = rng(hash32(`cand:${t.id}:${cond.title ?? ''}:${cond.artist ?? ''}:${cond.album ?? ''}:${i}`, seed));
    const provider = providers[i % providers.length];
    const title = cond.title?.trim() || t.title.text;
    const metadata: Record<string, unknown> = {
      title: i === 0 ? title : r() < 0.5 ? `${title} (Remastered ${intBetween(r, 2005, 2024)})` : title,
      artist: cond.artist?.trim() || t.artist.text || 'Unknown Artist',
      album: cond.album?.trim() || t.album.text || `${title} - Single`,
      album_artist: t.albumArtist.text || undefined,
      year: t.year !== undefined && i === 0 ? t.year : intBetween(r, 1970, 2025),
      track_number: t.trackNumber || intBetween(r, 1, 12),
      disc_number: 1,
      genre: pick(r, GENRES),
      artwork_url: r() < 0.8 ? coverData(hash32(t.id + i) % 360) : undefined,
    };
    if (provider === 'lrclib') metadata.lyrics = `[00:01.00]${title}\n[00:05.00]${metadata.artist}\n[00:09.00]♪`;
    const id = `${provider}-${t.id}-${i}-${hash32(JSON.stringify(cond), seed).toString(36)}`;
    st.candidates.set(id, { trackId: t.id, provider, metadata });
    const confidence = Math.max(0.05, 0.95 - i * 0.11 - r() * 0.05);
    // every other candidate uses the alternative shapes: fields, percentages, no differences
    if (i % 2 === 0) {
      const differences = META_FIELDS.filter((f) => metadata[f] !== undefined).map((f) => {
        const current = currentValue(t, f);
        const candidate = metadata[f] as string | number;
        return { field: f, current, candidate, changed: String(current ?? '') !== String(candidate) };
      });
      out.push({ id, provider, confidence: Math.round(confidence * 1000) / 1000, metadata, differences, source_url: `https://example.org/${provider}/${encodeURIComponent(t.id)}/${i}` });
    } else {
      out.push({ candidate_id: id, provider, confidence: Math.round(confidence * 100), fields: metadata });
    }
  }
  return out;
}

/** Applies the chosen fields of a stored candidate to the track. */
export function applyCandidate(st: State, t: TrackRec, candidateId: string, fieldsRaw: unknown): MetaField[] {
  const cand = st.candidates.get(candidateId);
  if (!cand || cand.trackId !== t.id) throw new HttpError(404, 'candidate not found');
  if (!Array.isArray(fieldsRaw)) throw new HttpError(400, 'invalid request body');
  const values: Partial<Record<MetaField, string | number | null>> = {};
  for (const f of fieldsRaw) {
    if (!isMetaField(f)) throw new HttpError(400, `invalid field: ${String(f)}`);
    const v = cand.metadata[f];
    if (v !== undefined && v !== null && v !== '') values[f] = checkValue(f, v);
  }
  if (Object.keys(values).length === 0) throw new HttpError(400, 'no applicable fields selected');
  applyValues(st.library, t, values, 'override');
  return Object.keys(values) as MetaField[];
}

export function registerScrape(r: Router): void {
  r.post('/api/v1/tracks/:id/scrape/search', async (ctx) => {
    const a = requireMusic(ctx);
    const t = visibleTrack(ctx, a);
    const body = await readJson(ctx.req);
    const cond: Conditions = {};
    for (const k of ['title', 'artist', 'album'] as const) {
      const v = body[k];
      if (v !== undefined && typeof v !== 'string') throw new HttpError(400, 'invalid request body');
      if (typeof v === 'string' && v.trim()) cond[k] = v.trim();
    }
    let limit = DEFAULT_CANDIDATES;
    if (body.limit !== undefined) {
      const n = Number(body.limit);
      if (!Number.isInteger(n) || n < 1) throw new HttpError(400, 'invalid limit');
      limit = Math.min(n, MAX_CANDIDATES);
    }
    // a title nobody knows finds nothing
    const none = (cond.title ?? '').toLowerCase().includes('zzz');
    const candidates = none ? [] : makeCandidates(ctx.st, t, cond, limit);
    sendJson(ctx.res, 200, { track_id: t.id, candidates, searched_at: new Date().toISOString() });
  });

  r.post('/api/v1/tracks/:id/scrape/apply', async (ctx) => {
    const a = requireMusic(ctx);
    const t = visibleTrack(ctx, a);
    requireEdit(ctx, a, t);
    const body = await readJson(ctx.req);
    const candidateId = typeof body.candidate_id === 'string' ? body.candidate_id : '';
    if (!candidateId) throw new HttpError(400, 'invalid request body');
    const provider = ctx.st.candidates.get(candidateId)?.provider ?? String(body.provider ?? 'unknown');
    const applied = applyCandidate(ctx.st, t, candidateId, body.fields);
    ctx.st.events.emit('library.updated', { reason: 'metadata', track_id: t.id });
    sendJson(ctx.res, 200, { track: trackJson(t, ctx.st.options.seed), provider, applied_fields: applied, applied_at: new Date().toISOString() });
  });

  r.put('/api/v1/tracks/:id/metadata', async (ctx) => {
    const a = requireMusic(ctx);
    const t = visibleTrack(ctx, a);
    requireEdit(ctx, a, t);
    const body = await readJson(ctx.req);
    const values: Partial<Record<MetaField, string | number | null>> = {};
    for (const [k, v] of Object.entries(body)) {
      if (!isMetaField(k)) continue;
      values[k] = checkValue(k, v);
    }
    if (Object.keys(values).length === 0) throw new HttpError(400, 'invalid request body');
    const changed = applyValues(ctx.st.library, t, values, 'override');
    ctx.st.events.emit('library.updated', { reason: 'metadata', track_id: t.id });
    sendJson(ctx.res, 200, { track: trackJson(t, ctx.st.options.seed), provider: 'manual', applied_fields: changed, applied_at: new Date().toISOString() });
  });
}
