import type { ApiCore } from './core/apiCore';
import { flag, list, num, obj, optNum, text } from './model/coerce';

/** How the server announces itself on the LAN. */
export interface DiscoverySettings {
  udp_enabled: boolean;
  ssdp_enabled: boolean;
  preferred_port?: number;
  /** 0 while nothing listens. */
  active_probe_port: number;
  candidate_ports: number[];
  probed_ports: number[];
  port_in_use: number[];
  message: string;
}

/** Exactly one mechanism changes per request. */
export type DiscoveryChange = { udp_enabled: boolean; ssdp_enabled?: never } | { ssdp_enabled: boolean; udp_enabled?: never };

function ports(value: unknown): number[] {
  const out: number[] = [];
  for (const item of list(value)) {
    const n = optNum(item);
    if (n !== undefined) out.push(n);
  }
  return out;
}

export function normalizeDiscoverySettings(value: unknown): DiscoverySettings {
  const raw = obj(value);
  const out: DiscoverySettings = {
    udp_enabled: flag(raw.udp_enabled),
    ssdp_enabled: flag(raw.ssdp_enabled),
    active_probe_port: num(raw.active_probe_port),
    candidate_ports: ports(raw.candidate_ports),
    probed_ports: ports(raw.probed_ports),
    port_in_use: ports(raw.port_in_use),
    message: text(raw.message),
  };
  const preferred = optNum(raw.preferred_port);
  if (preferred !== undefined) out.preferred_port = preferred;
  return out;
}

export function networkDiscoveryOps(core: ApiCore) {
  return {
    async getDiscoverySettings(call: { signal?: AbortSignal } = {}): Promise<DiscoverySettings> {
      return normalizeDiscoverySettings(await core.get('/api/v1/admin/discovery', { signal: call.signal }));
    },
    async updateDiscoverySettings(change: DiscoveryChange): Promise<DiscoverySettings> {
      const body = typeof change.udp_enabled === 'boolean' ? { udp_enabled: change.udp_enabled } : { ssdp_enabled: change.ssdp_enabled };
      return normalizeDiscoverySettings(await core.put('/api/v1/admin/discovery', body));
    },
  };
}
