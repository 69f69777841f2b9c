// Sort keys offered by the browser and how each maps onto the server's sort/order.

export type SortKey = 'title-asc' | 'artist-asc' | 'album-asc' | 'modified-desc' | 'created-desc' | 'size-desc' | 'created-asc';

export interface SortParams {
  sort: 'title' | 'artist' | 'album' | 'modified' | 'created' | 'size';
  order: 'asc' | 'desc';
}

export const DEFAULT_SORT: SortKey = 'title-asc';

/** The select offers these, in this order; `created-asc` is accepted but not offered. */
export const SORT_OPTIONS: ReadonlyArray<{ key: SortKey; label: string }> = [
  { key: 'title-asc', label: '标题 A–Z' },
  { key: 'artist-asc', label: '艺术家 A–Z' },
  { key: 'album-asc', label: '专辑 A–Z' },
  { key: 'modified-desc', label: '最近修改' },
  { key: 'created-desc', label: '创建时间' },
  { key: 'size-desc', label: '文件大小' },
];

const SORT_TABLE: Record<SortKey, SortParams> = {
  'title-asc': { sort: 'title', order: 'asc' },
  'artist-asc': { sort: 'artist', order: 'asc' },
  'album-asc': { sort: 'album', order: 'asc' },
  'modified-desc': { sort: 'modified', order: 'desc' },
  'created-desc': { sort: 'created', order: 'desc' },
  'size-desc': { sort: 'size', order: 'desc' },
  'created-asc': { sort: 'created', order: 'asc' },
};

export function sortParams(key: string): SortParams {
  return Object.prototype.hasOwnProperty.call(SORT_TABLE, key) ? SORT_TABLE[key as SortKey] : SORT_TABLE['title-asc'];
}

/** Only alphabetical sorts have an initial-letter rail. */
export function hasInitialsRail(key: string): boolean {
  return key === 'title-asc' || key === 'artist-asc' || key === 'album-asc';
}
