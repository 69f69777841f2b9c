// Library choice, search, sort and the incremental refresh.
import { memo } from 'react';
import { Icon } from '../../../frame/Icon';
import { useSustained } from '../../../frame/useSustained';
import type { Library } from '../../../api';
import { SORT_OPTIONS, type SortKey } from '../sort';

interface Props {
  libraries: readonly Library[];
  libraryId: string;
  search: string;
  sort: SortKey;
  loading: boolean;
  onLibrary(id: string): void;
  onSearch(text: string): void;
  onSort(key: SortKey): void;
  onRefresh(): void;
}

export const LibraryToolbar = memo(function LibraryToolbar({ libraries, libraryId, search, sort, loading, onLibrary, onSearch, onSort, onRefresh }: Props) {
  const spinning = useSustained(loading);
  return (
    <div className="library-toolbar">
      <label className="library-toolbar__field">
        <span className="field__label">当前曲库</span>
        <select className="select" value={libraryId} onChange={(e) => onLibrary(e.target.value)}>
          <option value="all">全部曲库</option>
          {libraries.map((library) => (
            <option key={library.id} value={library.id}>
              {library.name || library.id}
            </option>
          ))}
        </select>
      </label>
      <div className="library-toolbar__search" role="search">
        <Icon name="search" size={18} className="library-toolbar__search-icon" />
        <input
          className="input"
          type="search"
          aria-label="搜索曲目"
          placeholder="搜索标题、艺术家、专辑或文件名…"
          value={search}
          onChange={(e) => onSearch(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Escape' && search) {
              e.preventDefault();
              onSearch('');
            }
          }}
        />
        {search && (
          <button type="button" className="icon-btn icon-btn--small icon-btn--ghost library-toolbar__clear" aria-label="清除搜索" title="清除搜索" onClick={() => onSearch('')}>
            <Icon name="close" size={16} />
          </button>
        )}
      </div>
      <label className="library-toolbar__field">
        <span className="field__label">排序</span>
        <select className="select" value={sort} onChange={(e) => onSort(e.target.value as SortKey)}>
          {SORT_OPTIONS.map((option) => (
            <option key={option.key} value={option.key}>
              {option.label}
            </option>
          ))}
        </select>
      </label>
      <button type="button" className="btn library-toolbar__refresh" onClick={onRefresh} disabled={loading}>
        <Icon name="refresh" size={18} className={spinning ? 'is-spinning' : undefined} />
        增量入库
      </button>
    </div>
  );
});
