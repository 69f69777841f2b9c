// "第 x / y 页" line, page size choice and previous / next.
import { memo } from 'react';
import { PAGE_SIZES, type PageSize, pagerSummary } from '../paging';

interface Props {
  /** The requested page: the buttons move from it. */
  offset: number;
  /** Where the rows on screen begin: the summary describes them, so it changes with the rows. */
  shownOffset: number;
  pageSize: PageSize;
  total: number;
  onPage: number;
  loading: boolean;
  onOffset(offset: number): void;
  onPageSize(size: PageSize): void;
}

export const Pager = memo(function Pager({ offset, shownOffset, pageSize, total, onPage, loading, onOffset, onPageSize }: Props) {
  const { page, pages } = pagerSummary(offset, pageSize, total, onPage);
  const shown = pagerSummary(shownOffset, pageSize, total, onPage);
  return (
    <div className="pager library-pager">
      <span className="library-pager__summary tabular">
        第 {shown.page} / {shown.pages} 页 · 显示 {shown.first}-{shown.last} / {total} 首
      </span>
      <label className="library-pager__size">
        <span>每页</span>
        <select className="select select--compact" value={pageSize} onChange={(e) => onPageSize(Number(e.target.value) as PageSize)}>
          {PAGE_SIZES.map((size) => (
            <option key={size} value={size}>
              {size}
            </option>
          ))}
        </select>
      </label>
      <div className="btn-row">
        <button type="button" className="btn btn--compact btn--ghost" disabled={page <= 1 || loading} onClick={() => onOffset((page - 2) * pageSize)}>
          上一页
        </button>
        <button type="button" className="btn btn--compact btn--ghost" disabled={page >= pages || loading} onClick={() => onOffset(page * pageSize)}>
          下一页
        </button>
      </div>
    </div>
  );
});
