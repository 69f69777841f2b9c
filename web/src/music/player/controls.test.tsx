import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { trackDuration } from './engine';
import { PlayerExtensionsContext, type PlayerExtensions } from './extensions';
import { MusicFullPlayer } from './FullPlayer';
import { PlaybackSettingsSection } from './PlaybackSettingsSection';
import { MusicPlayerBar } from './PlayerBar';
import type { FrameValue } from '../../frame/FrameContext';
import { TestFrame } from '../../frame/testing';
import { MusicPlayerProvider, useMusicPlayer, useMusicPlayerControls, type MusicPlayer } from './PlayerProvider';
import { makeTrack } from './testing/fakeApi';
import { renderPlayer, stubMediaElement } from './testing/renderPlayer';
import { formatTime, type Track } from './track';

const tracks = ['a', 'b', 'c', 'd'].map((id) => makeTrack(id, { title: `Song ${id.toUpperCase()}` }));

let player: MusicPlayer | null = null;
function Grab() {
  player = useMusicPlayer();
  return null;
}

/** The bar and the full player over `library`, with the player grabbed into `player`. */
function renderBarAndFullPlayer(library: Track[] = tracks, extensions: PlayerExtensions = {}) {
  return renderPlayer(
    <PlayerExtensionsContext.Provider value={extensions}>
      <Grab />
      <MusicPlayerBar />
      <MusicFullPlayer />
    </PlayerExtensionsContext.Provider>,
    library,
  );
}

beforeEach(() => {
  localStorage.clear();
  stubMediaElement();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  player = null;
});

describe('times and durations', () => {
  it.each([
    [0, '0:00'],
    [59.9, '0:59'],
    [61, '1:01'],
    [3725, '62:05'],
    [-1, '0:00'],
    [NaN, '0:00'],
    [Infinity, '0:00'],
  ])('%f s prints %s', (s, text) => {
    expect(formatTime(s)).toBe(text);
  });

  it.each([
    [{ cue_duration_ms: 90500, duration_seconds: 300 }, 90.5],
    [{ cue_duration_ms: 0, duration_seconds: 183.5 }, 183.5],
    [{ duration_seconds: undefined }, 0],
  ])('%j lasts %f s', (extra, seconds) => {
    expect(trackDuration(makeTrack('x', extra))).toBe(seconds);
  });
});

describe('player bar', () => {
  it('shows the idle state and disables what needs a track', () => {
    renderPlayer(<MusicPlayerBar />, tracks);
    expect(screen.getByText('选择一首音乐开始播放')).toBeInTheDocument();
    expect(screen.getByText('准备就绪，选择一首音乐开始播放')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '查看歌词' })).toBeDisabled();
    expect(screen.getByRole('button', { name: '播放', exact: true } as never)).toBeDisabled();
    expect(screen.getByRole('button', { name: '上一首' })).toBeDisabled();
    expect(screen.getByRole('slider', { name: '播放进度' })).toBeDisabled();
    expect(screen.getByRole('button', { name: '打开播放队列，当前 0 首' })).toHaveAttribute('title', '播放队列（0 首）');
  });

  it('shows the track, mutes and reports the volume', async () => {
    renderPlayer(
      <>
        <Grab />
        <MusicPlayerBar />
      </>,
      tracks,
    );
    await act(async () => player!.playTrack(tracks[1], tracks));
    expect(screen.getByText('Song B')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '打开播放队列，当前 4 首' })).toBeInTheDocument();
    fireEvent.change(screen.getByRole('slider', { name: '音量' }), { target: { value: '0.37' } });
    expect(screen.getByText('37%')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: '静音' }));
    expect(screen.getByText('0%')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '取消静音' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /^切换播放模式/ }));
    expect(screen.getByRole('button', { name: '切换播放模式，当前单曲循环' })).toHaveAttribute('title', '单曲循环');
  });
});

describe('position slider', () => {
  it('seeks at once for a key or click, and once on release for a drag', async () => {
    renderPlayer(
      <>
        <Grab />
        <MusicPlayerBar />
      </>,
      tracks,
    );
    await act(async () => player!.playTrack(tracks[0], tracks));
    const slider = screen.getByRole('slider', { name: '播放进度' });
    expect(slider).toBeEnabled();
    fireEvent.change(slider, { target: { value: '12' } });
    expect(player!.currentTime).toBe(12);

    fireEvent.pointerDown(slider);
    fireEvent.change(slider, { target: { value: '30' } });
    fireEvent.change(slider, { target: { value: '61' } });
    expect(player!.currentTime).toBe(12);
    expect(slider).toHaveValue('61');
    expect(screen.getByText('1:01')).toBeInTheDocument();
    await act(async () => window.dispatchEvent(new Event('pointerup')));
    expect(player!.currentTime).toBe(61);

    fireEvent.change(slider, { target: { value: '5' } });
    expect(player!.currentTime).toBe(5);
  });
});

describe('full player', () => {
  async function open(extensions: PlayerExtensions = {}) {
    const view = renderBarAndFullPlayer([...tracks, makeTrack('x')], extensions);
    await act(async () => player!.playTrack(tracks[0], ['a', 'missing', 'b', 'c']));
    fireEvent.click(screen.getByRole('button', { name: '打开完整播放页' }));
    return view;
  }

  it('opens, switches panes and closes with Escape', async () => {
    await open();
    const dialog = screen.getByRole('dialog', { name: '音乐播放器专属界面' });
    expect(within(dialog).getByRole('heading', { name: 'Song A' })).toBeInTheDocument();
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: '点击封面显示歌词' })));
    expect(within(dialog).getByRole('button', { name: '显示封面' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(within(dialog).getByRole('button', { name: '显示封面' }));
    expect(within(dialog).getByRole('button', { name: '显示歌词' })).toHaveAttribute('aria-pressed', 'false');
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: '音乐播放器专属界面' })).toBeNull();
  });

  it('takes the focus on opening and gives it back on closing', async () => {
    renderBarAndFullPlayer();
    await act(async () => player!.playTrack(tracks[0]));
    const expand = screen.getByRole('button', { name: '打开完整播放页' });
    expand.focus();
    fireEvent.click(expand);
    expect(screen.getByRole('button', { name: '返回' })).toHaveFocus();
    fireEvent.click(screen.getByRole('button', { name: '返回' }));
    expect(screen.getByRole('button', { name: '打开完整播放页' })).toHaveFocus();
  });

  it('lists resolved queue entries and plays the chosen entry by its own queue position', async () => {
    await open();
    const dialog = screen.getByRole('dialog', { name: '音乐播放器专属界面' });
    fireEvent.click(within(dialog).getByRole('button', { name: '播放队列' }));
    expect(within(dialog).getByText('共 3 首')).toBeInTheDocument();
    const rows = within(dialog).getAllByRole('button', { name: /Song/ }).filter((b) => b.hasAttribute('data-queue-index'));
    expect(rows.map((r) => r.getAttribute('data-queue-index'))).toEqual(['0', '2', '3']);
    await act(async () => fireEvent.click(rows[2]));
    expect(player!.currentTrack?.id).toBe('c');
    expect(player!.queueIndex).toBe(3);
  });

  it('looks up queue entries the player has not resolved yet', async () => {
    const many = Array.from({ length: 20 }, (_, i) => makeTrack(`q${i}`, { title: `Queued ${i}` }));
    const view = renderBarAndFullPlayer(many);
    await act(async () => player!.playTrack(many[0], many.map((t) => t.id)));
    fireEvent.click(screen.getByRole('button', { name: '打开完整播放页' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '播放队列' })));
    expect(await screen.findByText('共 20 首')).toBeInTheDocument();
    expect(screen.getByText('Queued 19')).toBeInTheDocument();
    // Only the entries still unknown are asked for.
    const asked = view.api.listTracksByIds.mock.calls.flatMap((c) => c[0]);
    expect(new Set(asked).size).toBe(asked.length);
  });

  it('shows the buttons of features that plug in, for the current track and queue', async () => {
    await open({
      FullPlayerActions: ({ track }) => <button type="button">收藏 {track?.id}</button>,
      QueueActions: ({ trackIds }) => <button type="button">投送 {trackIds.length}</button>,
    });
    const dialog = screen.getByRole('dialog', { name: '音乐播放器专属界面' });
    expect(within(dialog).getByRole('button', { name: '收藏 a' })).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole('button', { name: '播放队列' }));
    expect(within(dialog).getByRole('button', { name: '投送 4' })).toBeInTheDocument();
  });

  it('shows the output badges of the track', async () => {
    await open();
    const dialog = screen.getByRole('dialog', { name: '音乐播放器专属界面' });
    expect(within(dialog).getByText('直传')).toHaveAttribute('title', '音频输出方式');
    expect(within(dialog).getByText('FLAC')).toBeInTheDocument();
  });
});

describe('system media controls', () => {
  type Handler = ((details: Partial<MediaSessionActionDetails>) => void) | null;
  let session: { metadata: { title: string; artist: string; album: string } | null; playbackState: string; handlers: Map<string, Handler> };
  beforeEach(() => {
    session = { metadata: null, playbackState: 'none', handlers: new Map() };
    const stub = {
      set metadata(m: typeof session.metadata) {
        session.metadata = m;
      },
      set playbackState(s: string) {
        session.playbackState = s;
      },
      setActionHandler: (action: string, handler: Handler) => session.handlers.set(action, handler),
      setPositionState: () => {},
    };
    Object.defineProperty(navigator, 'mediaSession', { value: stub, configurable: true });
    vi.stubGlobal(
      'MediaMetadata',
      class {
        constructor(init: object) {
          Object.assign(this, init);
        }
      },
    );
  });
  afterEach(() => {
    delete (navigator as unknown as Record<string, unknown>).mediaSession;
    vi.unstubAllGlobals();
  });

  it('shows the track, the lyric line while the full player is open, seeks and clears on sign-out', async () => {
    const song = makeTrack('s', { title: 'Song', artist: 'Singer' });
    const view = renderBarAndFullPlayer([song]);
    view.api.lyrics.mockResolvedValue({ track_id: 's', encoding: 'UTF-8', content: '[00:00.00]la la' });
    await act(async () => player!.playTrack(song));
    expect(session.metadata).toMatchObject({ title: 'Song', artist: 'Singer', album: 'Tunebarn · 列表循环' });
    expect(session.playbackState).toBe('playing');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '打开完整播放页' })));
    await vi.waitFor(() => expect(session.metadata?.artist).toBe('la la · Singer'));
    fireEvent.click(screen.getByRole('button', { name: '返回' }));
    expect(session.metadata?.artist).toBe('Singer');

    act(() => player!.seek(50));
    act(() => session.handlers.get('seekbackward')!({}));
    expect(player!.currentTime).toBe(40);
    act(() => session.handlers.get('seekforward')!({ seekOffset: 500 }));
    expect(player!.currentTime).toBe(200);

    view.unmount();
    expect(session.metadata).toBeNull();
    expect(session.playbackState).toBe('none');
  });

  it('leaves the controls to the other player outside the music mode', async () => {
    const song = makeTrack('s', { title: 'Song' });
    const view = renderPlayer(<Grab />, [song]);
    await act(async () => player!.playTrack(song));
    expect(session.metadata?.title).toBe('Song');
    const tree = (mode: string) => (
      <TestFrame value={{ ...view.frame, mode } as FrameValue}>
        <MusicPlayerProvider>
          <Grab />
        </MusicPlayerProvider>
      </TestFrame>
    );
    view.rerender(tree('settings'));
    expect(session.metadata).toBeNull();
    expect(session.playbackState).toBe('none');
    expect(session.handlers.get('play')).toBeNull();
    view.rerender(tree('music'));
    expect(session.metadata?.title).toBe('Song');
    expect(session.handlers.get('play')).toBeTypeOf('function');
  });
});

describe('playback preferences', () => {
  it('saves the whole record on every change and reads a bad bit rate back as 192k', () => {
    localStorage.setItem('tunebarn.transcoding-settings.v1', JSON.stringify({ enabled: true, bitrate: '520k' }));
    renderPlayer(<PlaybackSettingsSection />, tracks);
    expect(screen.getByRole('heading', { name: '播放偏好设置' })).toBeInTheDocument();
    expect(screen.getByLabelText('目标码率')).toHaveValue('192k');
    const heard: unknown[] = [];
    window.addEventListener('transcoding-settings-changed', (e) => heard.push((e as CustomEvent).detail), { once: true });
    fireEvent.change(screen.getByLabelText('局域网播放偏好'), { target: { value: 'transcode' } });
    const stored = JSON.parse(localStorage.getItem('tunebarn.transcoding-settings.v1')!);
    expect(stored).toEqual({ enabled: true, transcode: 'mp3', bitrate: '192k', lanStrategy: 'transcode', wanStrategy: 'direct', strmStrategy: 'redirect' });
    expect(heard).toEqual([stored]);
    fireEvent.change(screen.getByLabelText('目标码率'), { target: { value: '256k' } });
    fireEvent.change(screen.getByLabelText('STRM 流文件偏好'), { target: { value: 'proxy' } });
    expect(JSON.parse(localStorage.getItem('tunebarn.transcoding-settings.v1')!)).toMatchObject({ bitrate: '256k', strmStrategy: 'proxy', lanStrategy: 'transcode' });
  });
});

describe('useMusicPlayerControls', () => {
  it('re-renders for a new track but not for time updates', async () => {
    let renders = 0;
    function Counter() {
      const controls = useMusicPlayerControls();
      renders += 1;
      return <span>{controls?.currentTrack?.title ?? 'none'}</span>;
    }
    renderPlayer(
      <>
        <Grab />
        <Counter />
      </>,
      tracks,
    );
    await act(async () => player!.playTrack(tracks[2], tracks));
    expect(screen.getByText('Song C')).toBeInTheDocument();
    const before = renders;
    const audio = player!.audio;
    await act(async () => {
      for (const t of [0.25, 0.5, 0.75]) {
        Object.defineProperty(audio, 'currentTime', { value: t, configurable: true });
        audio.dispatchEvent(new Event('timeupdate'));
      }
    });
    expect(player!.currentTime).toBe(0.75);
    expect(renders).toBe(before);
  });
});

describe('lyric settings', () => {
  it('stores the switch and colours, marks the chosen preset and styles the pane', async () => {
    renderBarAndFullPlayer();
    await act(async () => player!.playTrack(tracks[0]));
    fireEvent.click(screen.getByRole('button', { name: '打开完整播放页' }));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '点击封面显示歌词' })));
    fireEvent.click(screen.getByRole('button', { name: '歌词显示与颜色设置' }));
    const panel = screen.getByRole('dialog', { name: '歌词与逐字设置' });
    const toggle = within(panel).getByRole('switch', { name: '模拟逐字歌词开关' });
    expect(toggle).toBeChecked();
    fireEvent.click(toggle);
    expect(localStorage.getItem('tunebarn.lyrics.simulateTiming')).toBe('false');
    const active = within(panel).getByRole('group', { name: '逐字高亮颜色' });
    fireEvent.click(within(active).getByRole('button', { name: '极光青' }));
    expect(localStorage.getItem('tunebarn.lyrics.activeColor')).toBe('#06b6d4');
    expect(within(active).getByRole('button', { name: '极光青' })).toHaveAttribute('aria-pressed', 'true');
    expect(within(active).getByRole('button', { name: '主题默认' })).toHaveAttribute('aria-pressed', 'false');
    const pane = document.querySelector<HTMLElement>('.music-player-lyrics')!;
    expect(pane.style.getPropertyValue('--lyric-custom-active')).toBe('#06b6d4');
    expect(pane.style.getPropertyValue('--lyric-custom-base')).toBe('');
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole('dialog', { name: '歌词与逐字设置' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '歌词显示与颜色设置' }));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: '歌词与逐字设置' })).toBeNull();
    expect(screen.getByRole('dialog', { name: '音乐播放器专属界面' })).toBeInTheDocument();
  });
});
