import { pageIsLocal, streamOptionsFor, trackExtension } from './streamOptions';
import type { Track } from './track';
import type { TranscodingSettings } from './transcoding';

export interface OutputBadge {
  key: string;
  text: string;
  title?: string;
}

export function formatSampleRate(hz: number): string {
  const khz = hz / 1000;
  return Number.isInteger(khz) ? `${khz} kHz` : `${khz.toFixed(1)} kHz`;
}

/**
 * The output, format, bit rate, sample rate, year and genre badges of the full player. The output
 * follows what the stream asks for, so a network strategy of transcoding shows as transcoding too.
 */
export function outputBadges(track: Track, settings: TranscodingSettings, local = pageIsLocal()): OutputBadge[] {
  const options = streamOptionsFor(track, settings, local);
  const transcode = options?.transcode ? options : null;
  const badges: OutputBadge[] = [{ key: 'output', text: transcode ? '转码播放' : '直传', title: '音频输出方式' }];
  const format = (transcode ? transcode.transcode ?? '' : trackExtension(track)).toUpperCase();
  if (format) badges.push({ key: 'format', text: format });
  if (transcode) {
    badges.push({ key: 'bitrate', text: (transcode.bitrate ?? '').replace(/k$/, ' kbps'), title: '目标码率' });
  } else {
    const seconds = track.duration_seconds ?? 0;
    const average = seconds > 0 ? Math.round((track.size_bytes * 8) / (seconds * 1000)) : 0;
    if (average > 0) badges.push({ key: 'bitrate', text: `${average} kbps`, title: '平均码率' });
    if (typeof track.sample_rate === 'number' && track.sample_rate > 0) {
      badges.push({ key: 'sample-rate', text: formatSampleRate(track.sample_rate), title: '采样率' });
    }
  }
  if (typeof track.year === 'number' && track.year > 0) badges.push({ key: 'year', text: String(track.year) });
  if (track.genre?.trim()) badges.push({ key: 'genre', text: track.genre.trim() });
  return badges;
}
