// Where a track's tags came from, as the "元数据" column shows it.
import type { Track } from '../types';

export type StatusTone = 'success' | 'warning' | 'error' | 'neutral';

export interface MetadataStatus {
  label: string;
  detail: string;
  tone: StatusTone;
  tooltip?: string;
}

type StatusInput = Pick<Track, 'title'> & Partial<Pick<Track, 'artist' | 'album' | 'metadata_source' | 'metadata_error' | 'has_artwork'>>;

const filled = (value: string | undefined) => Boolean(value && value.trim());

export function metadataStatus(track: StatusInput): MetadataStatus {
  const error = track.metadata_error?.trim();
  if (error) {
    return {
      label: '读取异常',
      detail: track.metadata_source === 'filename' ? '已回退到文件名' : '元数据解析失败',
      tone: 'error',
      tooltip: error,
    };
  }
  const source = track.metadata_source?.trim().toLowerCase() ?? '';
  if (source === 'embedded') {
    const complete = filled(track.title) && filled(track.artist) && filled(track.album);
    if (complete && track.has_artwork === true) return { label: '本地标签完整', detail: '来自音频文件', tone: 'success' };
    if (complete) return { label: '内嵌标签', detail: '缺少可用封面（纯色占位图不计）', tone: 'warning' };
    return { label: '内嵌标签', detail: '缺少标题、艺术家或专辑', tone: 'warning' };
  }
  if (source === 'override') return { label: '已刮削', detail: '已应用网络刮削结果', tone: 'success' };
  if (source === 'filename') return { label: '待补全', detail: '仅来自文件名', tone: 'warning' };
  return { label: track.metadata_source?.trim() || '未标记', detail: '元数据来源未知', tone: 'neutral' };
}
