import type { TrackRec } from './library.js';
import { hash32, rng } from './random.js';
import { lyricPair } from './vocab.js';

function tag(sec: number, digits: 2 | 3 = 2, sep: '.' | ':' = '.'): string {
  const m = Math.floor(sec / 60);
  const s = Math.floor(sec % 60);
  const frac = Math.round((sec % 1) * (digits === 2 ? 100 : 1000));
  return `${String(m).padStart(2, '0')}:${String(s).padStart(2, '0')}${sep}${String(frac).padStart(digits, '0')}`;
}

function words(text: string): string[] {
  // CJK ideographs one by one, latin words with their trailing space
  return text.match(/[\u3400-\u9fff]|[^\s\u3400-\u9fff]+\s*/g) ?? [text];
}

/**
 * The side-car lyrics of a track in the form its seed picked: timed LRC, plain text,
 * line-and-word timing in milliseconds, angle or square word tags, translations.
 */
export function lyricsContent(t: TrackRec, seed: number): string | undefined {
  if (t.lyricsOverride !== undefined) return t.lyricsOverride;
  if (t.lyrics === 'none') return undefined;
  const r = rng(hash32(`lyrics:${t.id}`, seed));
  const durS = t.durationMs / 1000;
  const step = 2.5 + r() * 1.5;
  const times: number[] = [];
  for (let s = 1 + r(); s < durS - 1; s += step) times.push(Math.round(s * 100) / 100);
  const pairs = times.map(() => lyricPair(r));
  const head = [`[ti:${t.title.text}]`, `[ar:${t.artist.text}]`, `[al:${t.album.text}]`, '[by:standin]'];
  switch (t.lyrics) {
    case 'plain':
      return [t.title.text, '', ...pairs.map((p, i) => (i % 2 ? p.en : p.zh))].join('\n');
    case 'lrc': {
      const lines = times.map((s, i) => `[${tag(s, i % 3 === 0 ? 3 : 2)}]${i % 2 ? pairs[i].en : pairs[i].zh}`);
      // a repeated chorus on two tags, and an instrumental gap
      if (times.length > 4) lines.splice(2, 0, `[${tag(times[1] + 0.5)}][${tag(times[times.length - 1] + 0.5)}]副歌 Chorus`);
      lines.push(`[${tag(durS - 0.5)}]`);
      return [...head, ...lines].join('\n');
    }
    case 'multi':
      // CRLF line breaks, a global offset and the minute:second:fraction form
      return ['[offset:-300]', ...head, ...times.map((s, i) => `[${tag(s, 2, i % 2 ? ':' : '.')}]${pairs[i].zh}`)].join('\r\n');
    case 'translated': {
      const delay = hash32(t.id, seed) % 2 ? 0 : 0.3;
      const lines: string[] = [];
      times.forEach((s, i) => {
        lines.push(`[${tag(s)}]${pairs[i].en}`);
        lines.push(`[${tag(s + delay)}]${pairs[i].zh}`);
      });
      return [...head, ...lines].join('\n');
    }
    case 'yrc':
      return times
        .map((s, i) => {
          const ws = words(pairs[i].zh + ' ' + pairs[i].en);
          const start = Math.round(s * 1000);
          const per = Math.floor((step * 1000 * 0.9) / ws.length);
          const body = ws.map((w, k) => `(${start + k * per},${per},0)${w}`).join('');
          return `[${start},${per * ws.length}]${body}`;
        })
        .join('\n');
    case 'enhanced':
      return [...head, ...times.map((s, i) => {
        const ws = words(pairs[i].en);
        const per = (step * 0.8) / ws.length;
        return `[${tag(s)}]` + ws.map((w, k) => `<${tag(s + k * per)}>${w}`).join('');
      })].join('\n');
    case 'bracket':
      return times
        .map((s, i) => {
          const ws = words(pairs[i].zh);
          const per = (step * 0.8) / ws.length;
          return ws.map((w, k) => `[${tag(s + k * per)}]${w}`).join('');
        })
        .join('\n');
  }
  return undefined;
}

/** The lyric text without time tags, for searching. */
export function lyricsPlain(content: string): string {
  return content
    .replace(/\[\d+,\d+\]/g, '')
    .replace(/\(\d+,\d+,\d+\)/g, '')
    .replace(/[[<]\d{1,3}:\d{2}(?:[.:]\d{1,3})?[\]>]/g, '')
    .replace(/^\[[a-z]+:[^\]]*\]\s*$/gim, '');
}
