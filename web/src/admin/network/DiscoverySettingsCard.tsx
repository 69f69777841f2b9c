// LAN discovery (administrators, general settings): UDP probe/broadcast and SSDP announcements.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { type DiscoveryChange, type DiscoverySettings, describeError, queryKeys } from '../../api';
import { useFrameServices } from '../../frame/FrameContext';
import { Icon } from '../../frame/Icon';
import { SwitchRow } from '../../frame/settings/SwitchRow';
import './DiscoverySettingsCard.css';

export const CANDIDATE_PORTS_TEXT = '19001 → 20001 → 20100 → 20105 → 20110';

type Mechanism = 'udp_enabled' | 'ssdp_enabled';

const SWITCHES: { key: Mechanism; title: string; description: string; on: string; off: string }[] = [
  {
    key: 'udp_enabled',
    title: 'UDP 广播与端口探测',
    description: '开启后依次探测端口 19001、20001、20100、20105、20110 是否被占用，使用未被占用的首个端口进行广播与应答，并立即释放未使用的端口。',
    on: '已开启 UDP 广播与端口探测',
    off: '已关闭 UDP 广播与端口探测',
  },
  {
    key: 'ssdp_enabled',
    title: 'SSDP 组播广播 (UPnP 1900)',
    description: '在局域网内通过 SSDP (239.255.255.250:1900) 组播公告服务信息，支持客户端与第三方 UPnP 播放器自动感知。',
    on: '已开启 SSDP 组播广播',
    off: '已关闭 SSDP 组播广播',
  },
];

function ProbeStatus({ settings }: { settings: DiscoverySettings }) {
  return (
    <div className="discovery-status">
      <dl>
        <div>
          <dt>当前运行端口：</dt>
          <dd>{settings.active_probe_port > 0 ? <span className="badge badge--green tabular">{settings.active_probe_port}</span> : '未监听'}</dd>
        </div>
        <div>
          <dt>候选端口序列：</dt>
          <dd className="tabular">{CANDIDATE_PORTS_TEXT}</dd>
        </div>
        {settings.probed_ports.length > 0 ? (
          <div>
            <dt>已探测端口：</dt>
            <dd className="tabular">{settings.probed_ports.join(', ')}</dd>
          </div>
        ) : null}
        {settings.port_in_use.length > 0 ? (
          <div>
            <dt>已占用端口：</dt>
            <dd className="tabular">{settings.port_in_use.join(', ')}</dd>
          </div>
        ) : null}
      </dl>
      {settings.message ? <p className="discovery-status__message">{settings.message}</p> : null}
    </div>
  );
}

export function DiscoverySettingsCard() {
  const { api, notify } = useFrameServices();
  const cache = useQueryClient();
  const query = useQuery({ queryKey: queryKeys.discoverySettings(), queryFn: ({ signal }) => api.getDiscoverySettings({ signal }) });
  const [pending, setPending] = useState<Mechanism | null>(null);
  const settings = query.data;
  const loadError = query.error ? describeError(query.error) : null;

  // Every failed load says so once, a failed retry too.
  const failedAt = query.errorUpdatedAt;
  const told = useRef(0);
  useEffect(() => {
    if (!loadError || told.current === failedAt) return;
    told.current = failedAt;
    notify(loadError, 'error');
  }, [failedAt, loadError, notify]);

  const toggle = async (key: Mechanism, enabled: boolean, on: string, off: string) => {
    setPending(key);
    try {
      const change: DiscoveryChange = key === 'udp_enabled' ? { udp_enabled: enabled } : { ssdp_enabled: enabled };
      cache.setQueryData(queryKeys.discoverySettings(), await api.updateDiscoverySettings(change));
      notify(enabled ? on : off, 'success');
    } catch (error) {
      notify(describeError(error), 'error');
    } finally {
      setPending(null);
    }
  };

  return (
    <section className="settings-card discovery-card" aria-labelledby="discovery-title">
      <header className="settings-card__header">
        <div>
          <h3 id="discovery-title" className="settings-card__title">局域网服务发现 (LAN Discovery)</h3>
          <p className="settings-card__text">
            控制客户端在局域网内自动发现 Tunebarn 服务端的广播与探测协议。若使用 Docker 部署，可在 compose 环境变量中指定{' '}
            <code>TUNEBARN_DISCOVERY_PROBE_PORT</code> 选择固定端口。
          </p>
        </div>
      </header>

      {!settings && loadError ? (
        // Without settings both switches stay off-limits; the card offers another try.
        <div className="discovery-load-error" role="alert">
          <span className="inline-error"><Icon name="alert" size={16} />{loadError}</span>
          <button type="button" className="btn btn--compact" disabled={query.isFetching} onClick={() => void query.refetch()}>
            {query.isFetching ? '正在重试…' : '重试'}
          </button>
        </div>
      ) : null}

      {SWITCHES.map((s) => (
        <div key={s.key} className="discovery-switch">
          <SwitchRow
            title={s.title}
            description={s.description}
            checked={settings ? settings[s.key] : s.key === 'udp_enabled'}
            disabled={!settings || pending !== null}
            pending={pending === s.key}
            onChange={(on) => void toggle(s.key, on, s.on, s.off)}
          />
          {s.key === 'udp_enabled' && settings?.udp_enabled ? <ProbeStatus settings={settings} /> : null}
        </div>
      ))}

      <aside className="discovery-tip">
        <strong>💡 跨多级路由 / 跨网段发现说明：</strong>
        <p>
          {'其他客户端除本网段广播外，还会向常见的上级网段（如 192.168.0.255、192.168.1.255、192.168.2.255 和 10.0.0.255）发送定向广播与探测。' +
            '若路由器开启了 AP 隔离或丢弃跨网段广播，请让客户端与服务端处于同一局域网，或在客户端中手动填写服务端的 IP 地址。'}
        </p>
      </aside>
    </section>
  );
}
