// Four tiles: tracks, artists, formats and library size.
import { memo } from 'react';
import type { TrackStatistics } from '../../../api';
import { formatBytes } from '../../shared/format';

interface Props {
  total: number;
  stats: TrackStatistics | null;
  sizeBytes: number;
}

export const LibraryStats = memo(function LibraryStats({ total, stats, sizeBytes }: Props) {
  const tiles: Array<[string, string, string]> = [
    ['01', String(total), '首曲目'],
    ['02', stats ? String(stats.artist_count) : '—', '位艺术家'],
    ['03', stats ? String(stats.format_count) : '—', '种音频格式'],
    ['04', formatBytes(sizeBytes), '曲库体积'],
  ];
  return (
    <ul className="library-stats" aria-label="曲库统计">
      {tiles.map(([index, value, label]) => (
        <li key={index} className="library-stats__tile card">
          <span className="library-stats__index">{index}</span>
          <strong className="library-stats__value tabular">{value}</strong>
          <span className="library-stats__label">{label}</span>
        </li>
      ))}
    </ul>
  );
});
