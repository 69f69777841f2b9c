// A–Z + "#" jump rail; letters without tracks are disabled.
import { memo } from 'react';
import type { RailLetter } from '../initials';

interface Props {
  rail: RailLetter[];
  activeLetter: string | null;
  onJump(letter: RailLetter): void;
}

export const InitialsRail = memo(function InitialsRail({ rail, activeLetter, onJump }: Props) {
  return (
    <nav className="initials-rail" aria-label="按首字母跳转">
      {rail.map((item) => (
        <button
          key={item.letter}
          type="button"
          className={item.letter === activeLetter ? 'initials-rail__letter is-active' : 'initials-rail__letter'}
          disabled={item.count === 0}
          aria-label={`跳转到 ${item.letter}（${item.count} 首）`}
          title={`${item.letter} · ${item.count} 首`}
          onClick={() => onJump(item)}
        >
          {item.letter}
        </button>
      ))}
    </nav>
  );
});
