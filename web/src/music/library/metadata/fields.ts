// The fixed list of metadata fields, their labels and how values print in comparisons.

import type { MetadataField } from '../../../api/scrape';

export { METADATA_FIELDS, isMetadataField, type MetadataField } from '../../../api/scrape';

export const COMPARE_LABELS: Record<MetadataField, string> = {
  title: '标题',
  artist: '艺术家',
  album: '专辑',
  album_artist: '专辑艺术家',
  year: '年份',
  track_number: '音轨号',
  disc_number: '碟片号',
  genre: '流派',
  artwork_url: '封面',
  lyrics: '歌词',
};

const MAX_VALUE_LENGTH = 90;

export interface ValueDisplay {
  text: string;
  /** Full value for the tooltip; empty when there is nothing to show. */
  title: string;
}

export function displayValue(value: string | number | null | undefined): ValueDisplay {
  if (value == null || value === '') return { text: '—', title: '' };
  const full = String(value);
  const text = full.length > MAX_VALUE_LENGTH ? `${full.slice(0, MAX_VALUE_LENGTH)}…` : full;
  return { text, title: full };
}
