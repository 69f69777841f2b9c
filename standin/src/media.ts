import { cachedWav, parseStartMs, sendBytes } from './audio.js';
import { coverPng } from './cover.js';
import { HttpError, queryInt, sendJson } from './http.js';
import { lyricsContent, lyricsPlain } from './lyrics.js';
import type { Router } from './router.js';
import { filterFrom, requireMusic, visibleTrack } from './tracks.js';
import { requireAudiobook } from './bookroutes.js';
import { trackJson } from './trackjson.js';

const FORMATS = new Set(['mp3', 'aac', 'opus']);

export function registerMedia(r: Router): void {
  r.get('/api/v1/tracks/:id/stream', (ctx) => {
    // chapter files of audiobooks stream through the same endpoint
    const chapterFile = ctx.st.bookTracks.get(ctx.params.id);
    let t;
    if (chapterFile) {
      const a = requireAudiobook(ctx, true);
      if (!ctx.st.allowedLibraries(a).has(chapterFile.libraryId)) throw new HttpError(404, 'track not found');
      t = chapterFile;
    } else t = visibleTrack(ctx, requireMusic(ctx, true));
    const { query, req, res } = ctx;
    const transcode = query.get('transcode')?.trim().toLowerCase() || undefined;
    if (transcode && !FORMATS.has(transcode)) throw new HttpError(400, 'unsupported transcode format');
    const bitrate = query.get('bitrate')?.trim() || undefined;
    if (bitrate && !/^\d{2,3}k$/.test(bitrate)) throw new HttpError(400, 'invalid bitrate');
    const startMs = parseStartMs(query.get('start_ms'));
    const proxy = query.get('proxy') === '1' || query.get('proxy') === 'true';
    if (t.ext === 'strm' && !proxy) {
      // a stream file points elsewhere: send the player on (here: to our own proxied copy)
      const next = new URLSearchParams(query);
      next.set('proxy', '1');
      res.writeHead(302, { Location: `stream?${next}`, 'Cache-Control': 'no-store' });
      res.end();
      return;
    }
    // Every stream is generated WAV; a transcode request only changes the labels below.
    const body = cachedWav(t, startMs);
    sendBytes(res, body, 'audio/wav', req.headers.range, req.method === 'HEAD', {
      'X-Standin-Start-Ms': String(startMs),
      ...(transcode ? { 'X-Standin-Transcode': `${transcode}${bitrate ? '@' + bitrate : ''}` } : {}),
    });
  });

  r.get('/api/v1/tracks/:id/artwork', (ctx) => {
    const a = requireMusic(ctx, true);
    const t = visibleTrack(ctx, a);
    if (!t.hasArtwork) throw new HttpError(404, 'artwork not found');
    const size = queryInt(ctx.query, 'size', 512, 16, 2048);
    sendBytes(ctx.res, coverPng(t.toneHz, size), 'image/png', undefined, ctx.req.method === 'HEAD');
  });

  r.get('/api/v1/tracks/:id/lyrics', (ctx) => {
    const a = requireMusic(ctx);
    const t = visibleTrack(ctx, a);
    const content = lyricsContent(t, ctx.st.options.seed);
    if (content === undefined) throw new HttpError(404, 'lyrics not found');
    const camel = t.idx % 5 === 4;
    sendJson(ctx.res, 200, camel ? { trackId: t.id, encoding: t.lyricsEncoding, content } : { track_id: t.id, encoding: t.lyricsEncoding, content });
  });

  r.get('/api/v1/lyrics/search', (ctx) => {
    const a = requireMusic(ctx);
    const needle = (ctx.query.get('query') ?? '').trim().toLowerCase();
    if (!needle) {
      sendJson(ctx.res, 200, { results: [] });
      return;
    }
    const limit = queryInt(ctx.query, 'limit', 50, 1, 200);
    const f = filterFrom(ctx, a);
    const lib = ctx.st.library;
    const seed = ctx.st.options.seed;
    const results: { track: Record<string, unknown>; snippet: string }[] = [];
    for (const t of lib.tracks) {
      if (results.length >= limit) break;
      let text = lib.lyricsIndex[t.idx];
      if (text === undefined) {
        const content = lyricsContent(t, seed);
        text = content ? lyricsPlain(content).toLowerCase() : null;
        lib.lyricsIndex[t.idx] = text;
      }
      if (!text || !text.includes(needle) || f.exclude?.has(t.id) || !lib.matches(t, { ...f, query: undefined }, '')) continue;
      const lines = lyricsPlain(lyricsContent(t, seed) ?? '').split(/\r?\n/);
      const snippet = lines.find((l) => l.toLowerCase().includes(needle)) ?? lines.find((l) => l.trim()) ?? '';
      results.push({ track: trackJson(t, seed), snippet: snippet.trim() });
    }
    sendJson(ctx.res, 200, { results });
  });
}
