// Pure rules of the duplicate finder: what remains after copies are hidden, and how a copy is described.
import type { DuplicateGroup, DuplicateScan, Track } from '../../api';
import { formatBytes, formatDuration } from '../shared/format';

/** Removes hidden copies, drops groups left without any, and counts again from what remains. */
export function withoutHidden(scan: DuplicateScan, hidden: ReadonlySet<string>): DuplicateScan {
  const groups: DuplicateGroup[] = [];
  for (const g of scan.groups) {
    const rest = g.duplicate_tracks.filter((t) => !hidden.has(t.id));
    if (rest.length > 0) groups.push({ ...g, duplicate_tracks: rest });
  }
  return {
    ...scan,
    groups,
    total_groups: groups.length,
    total_duplicate_tracks: groups.reduce((n, g) => n + g.duplicate_tracks.length, 0),
  };
}

export function duplicateIds(scan: DuplicateScan): string[] {
  return scan.groups.flatMap((g) => g.duplicate_tracks.map((t) => t.id));
}

/** "FLAC · 44.1 kHz · 30.0 MB · 4:00", each part only when known. */
export function copyDetail(track: Track): string {
  const parts: string[] = [];
  if (track.extension) parts.push(track.extension.toUpperCase());
  if (track.sample_rate && track.sample_rate > 0) parts.push(`${(track.sample_rate / 1000).toFixed(1)} kHz`);
  if (track.size_bytes > 0) parts.push(formatBytes(track.size_bytes));
  if (track.duration_seconds && track.duration_seconds > 0) parts.push(formatDuration(track.duration_seconds));
  return parts.join(' · ');
}

/** A path cut in the middle so that its start and its file name both stay readable. */
export function shortPath(path: string, max = 48): string {
  if (path.length <= max) return path;
  const head = Math.ceil((max - 1) / 2);
  return `${path.slice(0, head)}…${path.slice(path.length - (max - 1 - head))}`;
}

export function copyTitle(track: Track): string {
  return track.album ? `${track.title} (${track.album})` : track.title;
}
