// The full-screen audiobook player (the `player` view).
import { useEffect, useState } from 'react';
import type { Track } from '../api';
import { Dialog } from '../frame/Dialog';
import { useFrameServices, useFrameState } from '../frame/FrameContext';
import { Icon } from '../frame/Icon';
import { ThemeButton } from '../frame/ThemeButton';
import { isHighResTrack, trackExtension } from '../music/player/streamOptions';
import type { TranscodingSettings } from '../music/player/transcoding';
import { useTranscodingSettings } from '../music/player/useTranscodingSettings';
import { useAudiobook, useAudiobookEngine } from './AudiobookPlayerProvider';
import { BookBackdrop } from './BookBackdrop';
import { BookCover } from './BookCover';
import { BookmarkList } from './BookmarkList';
import { useBookmarks } from './bookmarks';
import { ChapterSlider } from './ChapterSlider';
import { ChapterTab } from './ChapterTab';
import type { SleepSetting } from './engine';
import { SkipDialog } from './SkipDialog';
import { BookTransport, SpeedSelect, VolumeControls } from './Transport';

export function bookBadges(track: Track, settings: TranscodingSettings): { key: string; text: string; title?: string }[] {
  const shown = settings.enabled || isHighResTrack(track);
  const format = (settings.enabled ? settings.transcode : trackExtension(track)).toUpperCase();
  const out: { key: string; text: string; title?: string }[] = [];
  if (format) out.push({ key: 'format', text: format });
  if (shown) {
    out.push({ key: 'bitrate', text: settings.enabled ? settings.bitrate.replace(/k$/, ' kbps') : '320 kbps', title: '目标码率' });
    out.push({ key: 'output', text: settings.enabled || isHighResTrack(track) ? '转码播放' : '直传', title: '音频输出方式' });
  }
  return out;
}

const SLEEP_OPTIONS: { value: string; label: string }[] = [
  { value: 'off', label: '关闭定时' },
  { value: 'chapter', label: '本章结束' },
  { value: '15', label: '15 分钟' },
  { value: '30', label: '30 分钟' },
  { value: '60', label: '60 分钟' },
];

export function AudiobookFullPlayer({ onClose }: { onClose(): void }) {
  const engine = useAudiobookEngine();
  const { toggleTheme } = useFrameServices();
  const { resolvedTheme } = useFrameState();
  const detail = useAudiobook((s) => s.detail);
  const chapter = useAudiobook((s) => s.chapter);
  const index = useAudiobook((s) => s.chapterIndex);
  const speed = useAudiobook((s) => s.speed);
  const sleep = useAudiobook((s) => s.sleep);
  const intro = useAudiobook((s) => s.effectiveIntroSkip);
  const outro = useAudiobook((s) => s.effectiveOutroSkip);
  const notice = useAudiobook((s) => s.skippedNotice);
  const settings = useTranscodingSettings();
  const marks = useBookmarks(detail?.book.id ?? null);
  const [pane, setPane] = useState<'cover' | 'chapters' | 'bookmarks'>('cover');
  const [skipOpen, setSkipOpen] = useState(false);
  const [tab, setTab] = useState<'chapters' | 'bookmarks'>('chapters');
  useEffect(() => {
    if (pane !== 'cover') setTab(pane);
  }, [pane]);

  const count = detail?.chapters.length ?? 0;
  const title = chapter?.chapter_title || chapter?.track.title || '未命名章节';
  const byline = detail ? detail.book.author || detail.book.narrator : '';
  const sleepValue = typeof sleep === 'number' ? String(sleep) : sleep;

  return (
    <Dialog onClose={onClose} backdropClass="audiobook-player-layer" panelClass="audiobook-player" label="有声书播放器专属界面">
      {detail ? <BookBackdrop bookId={detail.book.id} /> : null}
      <header className="audiobook-player__head">
        <button type="button" className="btn btn--ghost btn--compact" title="返回 (Esc)" onClick={onClose}>
          <Icon name="arrowLeft" size={16} /> 返回
        </button>
        <div className="audiobook-player__actions">
          <button type="button" className="btn btn--ghost btn--compact" disabled={!detail} onClick={() => void marks.add()}>
            <Icon name="bookmark" size={16} /> 添加书签
          </button>
          <ThemeButton theme={resolvedTheme} onToggle={toggleTheme} className="icon-btn--ghost" />
        </div>
      </header>
      <div className="audiobook-player__body">
        <div className="audiobook-player__stage">
          {pane === 'cover' || !detail ? (
            <button type="button" className="audiobook-player__cover" aria-label="点击切换章节列表" title="点击切换章节列表" onClick={() => setPane('chapters')}>
              {detail ? <BookCover bookIds={[detail.book.id]} size={1024} alt={`${detail.book.title} 封面`} /> : <Icon name="library" size={48} />}
            </button>
          ) : (
            <div className="audiobook-player__list">
              <div className="segmented" role="tablist" aria-label="列表">
                <button type="button" role="tab" aria-selected={tab === 'chapters'} className={tab === 'chapters' ? 'is-active' : ''} onClick={() => setTab('chapters')}>
                  章节 ({count})
                </button>
                <button type="button" role="tab" aria-selected={tab === 'bookmarks'} className={tab === 'bookmarks' ? 'is-active' : ''} onClick={() => setTab('bookmarks')}>
                  书签 ({marks.bookmarks.length})
                </button>
              </div>
              {tab === 'chapters' ? (
                <ChapterTab detail={detail} current={index} onPick={(i) => void engine.playChapter(detail, i, undefined, true)} />
              ) : (
                <div className="book-bookmarks">
                  <button type="button" className="btn btn--compact" title="在当前播放位置添加书签" onClick={() => void marks.add()}>
                    添加书签
                  </button>
                  <BookmarkList bookmarks={marks.bookmarks} variant="player" empty="暂无书签" onJump={(m) => marks.jump(detail, m)} onRemove={(m) => void marks.remove(m)} />
                </div>
              )}
            </div>
          )}
        </div>
        <section className="audiobook-player__info">
          <h2 className="audiobook-player__title">{title}</h2>
          <p className="muted">
            {detail?.book.title ?? ''}
            {byline ? ` · ${byline}` : ''}
          </p>
          <div className="audiobook-player__badges">
            <span className="badge">
              第 {index + 1} / {count} 章
            </span>
            {chapter
              ? bookBadges(chapter.track, settings).map((b) => (
                  <span key={b.key} className="badge" title={b.title}>
                    {b.text}
                  </span>
                ))
              : null}
            {speed !== 1 ? <span className="badge">{speed}x</span> : null}
          </div>
        </section>
      </div>
      <footer className="audiobook-player__foot">
        {notice ? (
          <div className="skip-notice" role="status">
            <span>已跳过片头 {notice.seconds} 秒</span>
            <button type="button" className="btn btn--ghost btn--compact" onClick={engine.replaySkippedIntro}>
              听片头
            </button>
            <button type="button" className="icon-btn icon-btn--ghost icon-btn--small" aria-label="关闭提示" onClick={engine.dismissSkippedNotice}>
              <Icon name="close" size={14} />
            </button>
          </div>
        ) : null}
        <ChapterSlider markers />
        <div className="audiobook-player__controls">
          <div className="audiobook-player__tools">
            <SpeedSelect />
            <select
              className="book-select"
              aria-label="睡眠定时"
              title="睡眠定时"
              value={sleepValue}
              onChange={(e) => {
                const v = e.target.value;
                engine.setSleepTimer((v === 'off' || v === 'chapter' ? v : Number(v)) as SleepSetting);
              }}
            >
              {SLEEP_OPTIONS.map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
              {typeof sleep === 'number' && ![15, 30, 60].includes(sleep) ? <option value={String(sleep)}>{sleep} 分钟</option> : null}
            </select>
            <button type="button" className="btn btn--ghost btn--compact" aria-label="跳过片头片尾设置" title="设置跳过片头片尾" disabled={!detail} onClick={() => setSkipOpen(true)}>
              {intro > 0 || outro > 0 ? `跳 ${Math.round(intro)}s/${Math.round(outro)}s` : '跳过片头'}
            </button>
          </div>
          <BookTransport />
          <div className="audiobook-player__tools">
            <button type="button" className="btn btn--ghost btn--compact" onClick={() => setPane(pane === 'chapters' ? 'cover' : 'chapters')}>
              {pane === 'chapters' ? '显示封面' : '章节列表'}
            </button>
            <button type="button" className="btn btn--ghost btn--compact" onClick={() => setPane(pane === 'bookmarks' ? 'cover' : 'bookmarks')}>
              {pane === 'bookmarks' ? '显示封面' : '书签列表'}
            </button>
            <VolumeControls />
          </div>
        </div>
      </footer>
      {skipOpen ? <SkipDialog onClose={() => setSkipOpen(false)} /> : null}
    </Dialog>
  );
}
