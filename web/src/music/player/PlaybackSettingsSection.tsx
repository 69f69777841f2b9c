// Settings section `playback`: network strategies and the transcoding output.
import { useState } from 'react';
import { isValidBitrate, saveTranscodingSettings, type TranscodingSettings } from './transcoding';
import { useTranscodingSettings } from './useTranscodingSettings';

const NETWORK_OPTIONS = [
  { value: 'direct', label: '优先直接播放' },
  { value: 'transcode', label: '优先转码播放' },
] as const;

export function PlaybackSettingsSection() {
  const settings = useTranscodingSettings();
  const [bitrateDraft, setBitrateDraft] = useState<string | null>(null);
  const save = (patch: Partial<TranscodingSettings>) => saveTranscodingSettings({ ...settings, ...patch });
  const bitrate = bitrateDraft ?? settings.bitrate;

  return (
    <div className="settings-page playback-settings">
      <header className="page-heading">
        <div className="page-heading__text">
          <p className="eyebrow">播放偏好</p>
          <h2 className="page-title">播放偏好设置</h2>
          <p className="page-heading__lead">按网络环境与媒体类型自定义直接播放、转码及流代理策略。</p>
        </div>
      </header>

      <section className="settings-card">
        <header className="settings-card__header">
          <h3 className="settings-card__title">网络环境与流策略</h3>
        </header>
        <Row title="局域网播放偏好" id="lan-strategy">
          <select id="lan-strategy" className="select" value={settings.lanStrategy} onChange={(e) => save({ lanStrategy: e.currentTarget.value as TranscodingSettings['lanStrategy'] })}>
            {NETWORK_OPTIONS.map((o) => (
              <option key={o.value} value={o.value}>{o.label}</option>
            ))}
          </select>
        </Row>
        <Row title="外网访问偏好" id="wan-strategy">
          <select id="wan-strategy" className="select" value={settings.wanStrategy} onChange={(e) => save({ wanStrategy: e.currentTarget.value as TranscodingSettings['wanStrategy'] })}>
            {NETWORK_OPTIONS.map((o) => (
              <option key={o.value} value={o.value}>{o.label}</option>
            ))}
          </select>
        </Row>
        <Row title="STRM 流文件偏好" id="strm-strategy" description="STRM 302 重定向直连远程源；NAS 中转由服务器本地代理流以规避跨域或外部网络限制。">
          <select id="strm-strategy" className="select" value={settings.strmStrategy} onChange={(e) => save({ strmStrategy: e.currentTarget.value as TranscodingSettings['strmStrategy'] })}>
            <option value="redirect">优先 302 重定向</option>
            <option value="proxy">优先 NAS 中转</option>
          </select>
        </Row>
      </section>

      <section className="settings-card">
        <header className="settings-card__header">
          <h3 className="settings-card__title">转码输出参数</h3>
          <p className="settings-card__text">当局域网或外网策略选择转码、或播放浏览器无法原生解码的高清音频格式时，服务器按上述格式和码率实时转码输出。支持 32k–512k。</p>
        </header>
        <Row title="转码格式" id="transcode-format">
          <select id="transcode-format" className="select" value={settings.transcode} onChange={(e) => save({ transcode: e.currentTarget.value as TranscodingSettings['transcode'] })}>
            <option value="mp3">MP3</option>
            <option value="aac">AAC</option>
            <option value="opus">Opus</option>
          </select>
        </Row>
        <Row title="目标码率" id="transcode-bitrate">
          <input
            id="transcode-bitrate"
            className="input"
            type="text"
            inputMode="numeric"
            pattern="[0-9]+k"
            value={bitrate}
            aria-invalid={!isValidBitrate(bitrate) || undefined}
            onChange={(e) => {
              const value = e.currentTarget.value.trim();
              setBitrateDraft(value);
              save({ bitrate: value });
            }}
            onBlur={() => setBitrateDraft(null)}
          />
        </Row>
      </section>
    </div>
  );
}

function Row(props: { title: string; id: string; description?: string; children: React.ReactNode }) {
  return (
    <div className="settings-row">
      <div className="settings-row__text">
        <label className="settings-row__title" htmlFor={props.id}>{props.title}</label>
        {props.description ? <p className="settings-row__description">{props.description}</p> : null}
      </div>
      <div className="settings-row__control">{props.children}</div>
    </div>
  );
}
