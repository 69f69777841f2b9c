import { readJson, writeText } from '../../frame/storage';

export type TranscodeFormat = 'mp3' | 'aac' | 'opus';
export type NetworkStrategy = 'direct' | 'transcode';
export type StrmStrategy = 'redirect' | 'proxy';

export interface TranscodingSettings {
  enabled: boolean;
  transcode: TranscodeFormat;
  bitrate: string;
  lanStrategy: NetworkStrategy;
  wanStrategy: NetworkStrategy;
  strmStrategy: StrmStrategy;
}

export const TRANSCODING_KEY = 'tunebarn.transcoding-settings.v1';
export const TRANSCODING_EVENT = 'transcoding-settings-changed';

export const DEFAULT_TRANSCODING: TranscodingSettings = Object.freeze({
  enabled: false,
  transcode: 'mp3',
  bitrate: '192k',
  lanStrategy: 'direct',
  wanStrategy: 'direct',
  strmStrategy: 'redirect',
}) as TranscodingSettings;

// 30k..512k, lower-case k, no leading zeros.
const BITRATE = /^(?:[3-9][0-9]|[1-4][0-9]{2}|50[0-9]|51[0-2])k$/;

export function isValidBitrate(value: unknown): value is string {
  return typeof value === 'string' && BITRATE.test(value);
}

export function parseTranscodingSettings(value: unknown): TranscodingSettings {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return { ...DEFAULT_TRANSCODING };
  const v = value as Record<string, unknown>;
  return {
    enabled: v.enabled === true,
    transcode: v.transcode === 'aac' || v.transcode === 'opus' || v.transcode === 'mp3' ? v.transcode : 'mp3',
    bitrate: isValidBitrate(v.bitrate) ? v.bitrate : '192k',
    lanStrategy: v.lanStrategy === 'transcode' ? 'transcode' : 'direct',
    wanStrategy: v.wanStrategy === 'transcode' ? 'transcode' : 'direct',
    strmStrategy: v.strmStrategy === 'proxy' ? 'proxy' : 'redirect',
  };
}

// Kept for browsers where local storage is unavailable.
let memoryCopy: TranscodingSettings | null = null;

export function loadTranscodingSettings(): TranscodingSettings {
  const stored = readJson(TRANSCODING_KEY);
  if (stored === undefined && memoryCopy) return { ...memoryCopy };
  return parseTranscodingSettings(stored);
}

export function saveTranscodingSettings(settings: TranscodingSettings): TranscodingSettings {
  const record = parseTranscodingSettings(settings);
  memoryCopy = record;
  writeText(TRANSCODING_KEY, JSON.stringify(record));
  window.dispatchEvent(new CustomEvent(TRANSCODING_EVENT, { detail: record }));
  return record;
}
