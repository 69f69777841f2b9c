import { seedListening } from './discovery.js';
import type { State } from './state.js';

/** Seeded accounts with some history, so every screen has something to show. */
export function applyPreset(st: State): void {
  if (st.options.accounts !== 'admin') return;
  const admin = st.addAccount({ username: 'admin', password: 'admin123', role: 'admin', display_name: '管理员' });
  const listener = st.addAccount({ username: 'listener', password: 'listener123', role: 'member', libraries: [['lib-music', 'view'], ['lib-books', 'view']] });
  st.addAccount({ username: 'newbie', password: '580417', role: 'member', must_change_password: true, libraries: [['lib-music', 'contribute']] });
  st.downloadLibraries.set(listener.id, { name: 'listener 的下载', track_count: 12, total_size_bytes: 1_610_612_736, active_jobs: 0 });
  st.plugins.push(
    { id: `plugin-${st.nextPluginId++}`, kind: 'solara', display_name: 'Solara', base_url: 'http://127.0.0.1:8090', enabled: true, settings: { sources: 'kuwo,netease' }, credentials: {}, health_status: 'healthy' },
    { id: `plugin-${st.nextPluginId++}`, kind: 'gomusic', display_name: 'GoMusic', base_url: 'http://127.0.0.1:8080', enabled: true, settings: {}, credentials: {}, health_status: 'healthy' },
  );
  st.abPlugins.push(
    { id: `abplugin-${st.nextPluginId++}`, display_name: '喜马拉雅', base_url: 'http://127.0.0.1:8095', enabled: true, settings: { adapter: 'ximalaya', project_url: '', request_delay_ms: '1000' }, adapter: 'ximalaya', credentials: {}, health_status: 'healthy' },
    { id: `abplugin-${st.nextPluginId++}`, display_name: '豆瓣读书', base_url: '', enabled: true, settings: { adapter: 'douban', project_url: '', request_delay_ms: '1000' }, adapter: 'douban', credentials: {}, health_status: 'healthy' },
  );
  seedListening(st, admin, 240);
  seedListening(st, listener, 60);
  const ids = st.library.tracks.filter((t) => t.libraryId === 'lib-music').map((t) => t.id);
  const at = new Date(Date.UTC(2025, 0, 15, 12)).toISOString();
  st.collections.set(admin.id, {
    revision: 1,
    favorites: ids.filter((_, i) => i % 17 === 3).slice(0, 12),
    playlists: [
      { id: `pl-${st.nextPlaylistId++}`, name: '通勤路上', track_ids: ids.slice(0, 8), created_at: at, updated_at: at },
      { id: `pl-${st.nextPlaylistId++}`, name: 'Late Night', track_ids: ids.filter((_, i) => i % 9 === 1).slice(0, 15), created_at: at, updated_at: at },
    ],
  });
}
