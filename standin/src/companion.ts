import type { AbPlugin } from './abplugins.js';
import type { Plugin } from './plugins.js';
import type { State } from './state.js';

const COMPANIONS = ['xiaoai_bridge', 'airplay_bridge', 'local_output'] as const;
type Companion = (typeof COMPANIONS)[number];

function isCompanion(kind: string): kind is Companion {
  return (COMPANIONS as readonly string[]).includes(kind);
}

/** The companion services appear in both plugin centres: a change on one side shows on the other. */
export function mirrorFromMusic(st: State, p: Plugin, removed = false): void {
  if (!isCompanion(p.kind)) return;
  const i = st.abPlugins.findIndex((x) => x.adapter === p.kind);
  if (removed) {
    if (i >= 0) st.abPlugins.splice(i, 1);
    return;
  }
  const fields = { display_name: p.display_name, base_url: p.base_url, enabled: p.enabled, credentials: { ...p.credentials }, health_status: p.health_status };
  if (i >= 0) Object.assign(st.abPlugins[i], fields);
  else st.abPlugins.push({ id: `abplugin-${st.nextPluginId++}`, adapter: p.kind, settings: { adapter: p.kind, project_url: '', request_delay_ms: '1000' }, ...fields });
}

export function mirrorFromAudiobook(st: State, p: AbPlugin, removed = false): void {
  if (!isCompanion(p.adapter)) return;
  const i = st.plugins.findIndex((x) => x.kind === p.adapter);
  if (removed) {
    if (i >= 0) st.plugins.splice(i, 1);
    return;
  }
  const fields = { display_name: p.display_name, base_url: p.base_url, enabled: p.enabled, credentials: { ...p.credentials }, health_status: p.health_status };
  if (i >= 0) Object.assign(st.plugins[i], fields);
  else st.plugins.push({ id: `plugin-${st.nextPluginId++}`, kind: p.adapter, settings: {}, ...fields });
}
