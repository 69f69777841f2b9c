// The full player's lyrics pane: follows the playing track, word by word where it can.
import { useMemo, useRef, type CSSProperties } from 'react';
import { describeError } from '../../../api/core/errors';
import type { LyricsState } from './useLyrics';
import type { LyricPrefs } from './lyricPrefs';
import { currentLineIndex, secondsText, simulateWords, wordState } from './timing';
import type { LyricLine, LyricWord } from './types';
import { useFollowScroll } from './useFollowScroll';

interface Props {
  lyrics: LyricsState;
  position: number;
  prefs: LyricPrefs;
  onSeek(seconds: number): void;
}

export function LyricsPane({ lyrics, position, prefs, onSeek }: Props) {
  const lines = lyrics.status === 'ready' ? lyrics.lines : null;
  const active = lines ? currentLineIndex(lines, position) : -1;
  const ref = useRef<HTMLDivElement>(null);
  useFollowScroll(ref, active, true);

  const activeWords = useMemo<LyricWord[] | null>(() => {
    if (!lines || active < 0) return null;
    const line = lines[active];
    if (line.words && line.words.length > 0) return line.words;
    if (!prefs.simulateTiming || line.time === undefined) return null;
    return simulateWords(line, lines[active + 1]?.time);
  }, [lines, active, prefs.simulateTiming]);

  const style = {
    ...(prefs.activeColor ? { '--lyric-custom-active': prefs.activeColor } : {}),
    ...(prefs.baseColor ? { '--lyric-custom-base': prefs.baseColor } : {}),
  } as CSSProperties;

  let body;
  if (lyrics.status === 'loading' || lyrics.status === 'idle') body = <p className="music-player-lyrics__state">正在获取歌词…</p>;
  // Here a missing lyrics file shows as the failure it is; only the drawer treats it as empty.
  else if (lyrics.status === 'empty' && lyrics.notFound) body = <p className="music-player-lyrics__state">{describeError(lyrics.notFound)}</p>;
  else if (lyrics.status === 'empty') body = <p className="music-player-lyrics__state">暂无歌词</p>;
  else if (lyrics.status === 'error') body = <p className="music-player-lyrics__state">{describeError(lyrics.error)}</p>;
  else
    body = lyrics.lines.map((line, index) => (
      <Line key={line.id} line={line} index={index} active={index === active} words={index === active ? activeWords : null} position={position} onSeek={onSeek} />
    ));

  return (
    <div className="music-player-lyrics" ref={ref} style={style}>
      <div className="music-player-lyrics__inner">{body}</div>
    </div>
  );
}

function Line(props: { line: LyricLine; index: number; active: boolean; words: LyricWord[] | null; position: number; onSeek(t: number): void }) {
  const { line, active, words, position } = props;
  const classes = `music-player-lyric-line${active ? ' is-active' : ''}${line.time !== undefined ? ' is-timed' : ''}`;
  const content = (
    <>
      <span className="music-player-lyric-line__text">
        {words
          ? words.map((w, i) => {
              const s = wordState(w, position);
              return (
                <span key={i} className={`music-player-lyric-word${s === 'sung' ? ' is-sung' : s === 'singing' ? ' is-singing' : ''}`}>
                  {w.text}
                </span>
              );
            })
          : line.text}
      </span>
      {line.secondaryText ? <span className="music-player-lyric-line__translation">{line.secondaryText}</span> : null}
    </>
  );
  if (line.time === undefined) {
    return (
      <p className={classes} data-line-index={props.index}>
        {content}
      </p>
    );
  }
  return (
    <button
      type="button"
      className={classes}
      data-line-index={props.index}
      aria-label={`跳转至 ${secondsText(line.time)} 秒`}
      aria-current={active ? 'true' : undefined}
      onClick={() => props.onSeek(line.time!)}
    >
      {content}
    </button>
  );
}
