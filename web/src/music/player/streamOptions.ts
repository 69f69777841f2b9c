import type { Track } from './track';
import type { TranscodingSettings } from './transcoding';

import type { StreamOptions } from '../../api/playback';

export type { StreamOptions };

export const HIGH_RES_FORMATS: ReadonlySet<string> = new Set(['dsf', 'dff', 'wv', 'ape', 'aif', 'aiff', 'aifc', 'wma', 'caf']);

export function isLocalHostname(hostname: unknown): boolean {
  try {
    const host = String(hostname ?? '').trim().toLowerCase();
    if (host === '' || host === 'localhost' || host === '127.0.0.1' || host === '::1' || host === '[::1]') return true;
    if (host.endsWith('.local')) return true;
    const m = /^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/.exec(host);
    if (!m) return false;
    const a = Number(m[1]);
    const b = Number(m[2]);
    return a === 10 || (a === 192 && b === 168) || (a === 172 && b >= 16 && b <= 31);
  } catch {
    return true;
  }
}

export function pageIsLocal(): boolean {
  try {
    return isLocalHostname(window.location.hostname);
  } catch {
    return true;
  }
}

export function trackExtension(track: Pick<Track, 'extension' | 'file_name'>): string {
  const ext = (track.extension ?? '').toLowerCase().replace(/^\./, '');
  if (ext) return ext;
  const name = track.file_name ?? '';
  const dot = name.lastIndexOf('.');
  return dot >= 0 ? name.slice(dot + 1).toLowerCase() : '';
}

export function isHighResTrack(track: Pick<Track, 'extension' | 'file_name'>): boolean {
  return HIGH_RES_FORMATS.has(trackExtension(track));
}

export function isSegmentTrack(track: Track): boolean {
  return (
    (typeof track.cue_offset_ms === 'number' && track.cue_offset_ms !== 0) ||
    (typeof track.cue_duration_ms === 'number' && track.cue_duration_ms !== 0) ||
    Boolean(track.parent_path) ||
    trackExtension(track) === 'strm'
  );
}

export function streamOptionsFor(track: Track, settings: TranscodingSettings, local: boolean): StreamOptions | null {
  const ext = trackExtension(track);
  const proxy = ext === 'strm' && settings.strmStrategy === 'proxy';
  const strategy = local ? settings.lanStrategy : settings.wanStrategy;
  const withProxy = (o: StreamOptions): StreamOptions => (proxy ? { ...o, proxy: true } : o);
  if (settings.enabled || strategy === 'transcode') return withProxy({ transcode: settings.transcode, bitrate: settings.bitrate });
  if (HIGH_RES_FORMATS.has(ext)) return withProxy({ transcode: 'mp3', bitrate: '320k' });
  if (proxy) return { proxy: true };
  return null;
}
