// Words that change with the media kind, and the shared formats of the library screens.
import type { MediaKind } from '../../api';

export interface KindWords {
  /** subject */
  u: string;
  /** library word */
  d: string;
  /** count unit */
  f: string;
}

export function kindWords(kind: MediaKind): KindWords {
  return kind === 'music' ? { u: '音乐', d: '曲库', f: '首' } : { u: '有声书', d: '有声书库', f: '本' };
}

/** A count with the browser's digit grouping. */
export function formatCount(n: number): string {
  return n.toLocaleString();
}

/** 2025/03/04 09:05, or "未知时间" for a stamp that reads as no date. */
export function formatScanTime(stamp: string): string {
  const date = new Date(stamp);
  if (Number.isNaN(date.getTime())) return '未知时间';
  return date.toLocaleString('zh-CN', { year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hour12: false });
}
