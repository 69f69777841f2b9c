// About: the client's version, the update check, the diagnostic log export and the community.
import { useEffect, useRef, useState } from 'react';
import { useFrameServices } from '../../frame/FrameContext';
import { assetUrl, BRAND_LOGO } from '../../frame/assets';
import { WEB_VERSION } from '../../frame/types';
import { COMMUNITY_GROUP_NUMBER, COMMUNITY_JOIN_URL, LATEST_RELEASE_URL, PROJECT_URL, SUPPORT_IMAGES } from './aboutConfig';
import { diagnosticHeader, logFileName, readBrowserFacts, saveTextFile } from './diagnosticLog';
import { checkForUpdate, type UpdateState } from './updateCheck';
import './AboutSettings.css';

type ExportState = { kind: 'idle' | 'exporting' | 'success' } | { kind: 'failed'; message: string };

function UpdateResult({ state }: { state: UpdateState }) {
  if (state.kind === 'latest') return <p className="about-result text-success">当前已是最新版本。</p>;
  if (state.kind === 'failed') return <p className="about-result text-error">检查更新失败，请稍后重试。</p>;
  if (state.kind === 'available') {
    return (
      <p className="about-result">
        <a className="text-accent" href={state.url} target="_blank" rel="noopener noreferrer">发现 v{state.version}，前往下载</a>
      </p>
    );
  }
  return null;
}

function ExportResult({ state }: { state: ExportState }) {
  if (state.kind === 'success') return <p className="about-result text-success">日志已导出到下载文件。</p>;
  if (state.kind === 'failed') return <p className="about-result text-error">{state.message}</p>;
  return null;
}

export function AboutSettings() {
  const { api } = useFrameServices();
  const [update, setUpdate] = useState<UpdateState>({ kind: 'idle' });
  const [exporting, setExporting] = useState<ExportState>({ kind: 'idle' });
  const [showGroup, setShowGroup] = useState(false);
  // The update check belongs to this screen: leaving it ends the request.
  const checkAbort = useRef<AbortController | null>(null);
  useEffect(() => () => checkAbort.current?.abort(), []);

  const checkUpdate = async () => {
    setUpdate({ kind: 'checking' });
    const controller = new AbortController();
    checkAbort.current = controller;
    const result = await checkForUpdate(LATEST_RELEASE_URL, WEB_VERSION, controller.signal);
    if (!controller.signal.aborted) setUpdate(result);
  };

  const exportLogs = async () => {
    setExporting({ kind: 'exporting' });
    try {
      const serverLog = await api.exportSystemLogs(1);
      const now = new Date();
      saveTextFile(logFileName(now), diagnosticHeader(now, readBrowserFacts()) + serverLog);
      setExporting({ kind: 'success' });
    } catch (error) {
      setExporting({ kind: 'failed', message: error instanceof Error && error.message ? error.message : '导出日志失败，请稍后重试' });
    }
  };

  const joinGroup = () => {
    window.open(COMMUNITY_JOIN_URL, '_blank', 'noopener,noreferrer');
    setShowGroup(true);
  };

  return (
    <div className="settings-page about-settings">
      <header className="page-heading about-hero">
        <div className="page-heading__text">
          <p className="eyebrow">TUNEBARN · 琴坞</p>
          <h2 className="page-title">关于 <em>Tunebarn</em></h2>
          <p className="page-heading__lead">琴坞是一处安静、由你掌控的私人音乐空间，让每一首珍藏的音乐自在归位。</p>
        </div>
        <img className="about-hero__logo" src={assetUrl(BRAND_LOGO)} alt="" width={96} height={96} />
      </header>

      <section className="card about-card" aria-labelledby="about-info-title">
        <p className="eyebrow">TUNEBARN INFORMATION</p>
        <h3 className="section-title" id="about-info-title">软件信息</h3>
        <p>当前网页端版本：<strong>v{WEB_VERSION}</strong></p>
        <p>
          <a href={PROJECT_URL} target="_blank" rel="noopener noreferrer">项目主页：{PROJECT_URL}</a>
        </p>
        <div className="btn-row">
          <button type="button" className="btn" disabled={update.kind === 'checking'} onClick={() => void checkUpdate()}>
            {update.kind === 'checking' ? '正在检查更新…' : '检查更新'}
          </button>
          <button type="button" className="btn" disabled={exporting.kind === 'exporting'} onClick={() => void exportLogs()}>
            {exporting.kind === 'exporting' ? '正在导出日志…' : '导出最近1小时日志'}
          </button>
        </div>
        <div className="about-results" aria-live="polite">
          <UpdateResult state={update} />
          <ExportResult state={exporting} />
        </div>
      </section>

      <div className="about-support-grid">
        <section className="card about-card" aria-labelledby="about-community-title">
          <p className="eyebrow">TUNEBARN COMMUNITY</p>
          <h3 className="section-title" id="about-community-title">加入群聊</h3>
          <p className="muted">点击后将打开 QQ 加群链接，并展开群二维码。</p>
          <div className="btn-row">
            <button type="button" className="btn btn--primary" onClick={joinGroup}>加入 QQ 群</button>
          </div>
          {showGroup ? (
            <figure className="about-qr">
              <img src={assetUrl(SUPPORT_IMAGES.community)} alt="琴坞 Tunebarn QQ 群二维码" />
              <figcaption>群号：{COMMUNITY_GROUP_NUMBER}</figcaption>
            </figure>
          ) : null}
        </section>

        <section className="card about-card" aria-labelledby="about-support-title">
          <p className="eyebrow">SUPPORT THE CREATOR</p>
          <h3 className="section-title" id="about-support-title">支持作者</h3>
          <p className="muted">如果 Tunebarn 让你的听歌体验更自在，欢迎通过下方二维码表达支持。每一份心意都会帮助它持续成长。</p>
          <p className="caption">感谢你让琴坞有继续完善的动力。</p>
          <figure className="about-qr">
            <img src={assetUrl(SUPPORT_IMAGES.appreciation)} alt="Tunebarn 琴坞赞赏码" loading="lazy" />
            <figcaption>扫码支持 Tunebarn</figcaption>
          </figure>
        </section>
      </div>
    </div>
  );
}
