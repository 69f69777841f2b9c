import type { ApiCore } from './core/apiCore';
import { flag, obj, optText, text } from './model/coerce';

export interface HealthStatus {
  /** `ok` when healthy; "unknown" when the answer gives none. */
  status: string;
  version?: string;
}

/** Media module switches: server-wide, per user now, and the account's own. */
export interface MediaFeatureStatus {
  music_enabled: boolean;
  audiobook_enabled: boolean;
  music_available: boolean;
  audiobook_available: boolean;
  user_music_enabled: boolean;
  user_audiobook_enabled: boolean;
}

export type MediaFeatureSettings = Partial<Pick<MediaFeatureStatus, 'music_enabled' | 'audiobook_enabled'>>;

export function readHealth(value: unknown): HealthStatus {
  const raw = obj(value);
  const version = optText(raw.version);
  const status = text(raw.status, 'unknown');
  return version === undefined ? { status } : { status, version };
}

export function readMediaFeatureStatus(value: unknown): MediaFeatureStatus {
  const raw = obj(value);
  return {
    music_enabled: flag(raw.music_enabled),
    audiobook_enabled: flag(raw.audiobook_enabled),
    music_available: flag(raw.music_available),
    audiobook_available: flag(raw.audiobook_available),
    user_music_enabled: flag(raw.user_music_enabled),
    user_audiobook_enabled: flag(raw.user_audiobook_enabled),
  };
}

export function systemOps(core: ApiCore) {
  return {
    async health(call: { signal?: AbortSignal } = {}): Promise<HealthStatus> {
      return readHealth(await core.get('/healthz', { signal: call.signal }));
    },
    async mediaFeatureStatus(call: { signal?: AbortSignal } = {}): Promise<MediaFeatureStatus> {
      return readMediaFeatureStatus(await core.get('/api/v1/features/status', { signal: call.signal }));
    },
    /** The server's log of the last `hours` hours as plain text, used as it comes. */
    exportSystemLogs(hours = 1): Promise<string> {
      return core.text('/api/v1/system/logs', { query: { hours } });
    },
    /** Sends only the flags being changed. */
    async setMediaFeatureSettings(settings: MediaFeatureSettings): Promise<MediaFeatureSettings> {
      const body: MediaFeatureSettings = {};
      if (typeof settings.music_enabled === 'boolean') body.music_enabled = settings.music_enabled;
      if (typeof settings.audiobook_enabled === 'boolean') body.audiobook_enabled = settings.audiobook_enabled;
      const raw = obj(await core.put('/api/v1/admin/features', body));
      return { music_enabled: flag(raw.music_enabled), audiobook_enabled: flag(raw.audiobook_enabled) };
    },
  };
}
