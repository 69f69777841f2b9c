// One series: its seasons in order, each opening its book.
import { useFrameServices } from '../frame/FrameContext';
import { Icon } from '../frame/Icon';
import { BookCover } from './BookCover';
import { useShelfActions, useShelfData } from './shelfData';
import { useShelf } from './shelfState';
import { buildWorks, clock } from './works';

export function SeriesView() {
  const { setAudiobookView } = useFrameServices();
  const seriesId = useShelf((s) => s.seriesId);
  const data = useShelfData();
  const actions = useShelfActions();
  const work = buildWorks(data.entries).find((w) => w.kind === 'series' && w.series.id === seriesId);
  const back = (
    <button type="button" className="btn btn--ghost" onClick={() => setAudiobookView('shelf')}>
      <Icon name="arrowLeft" size={16} /> 返回书架
    </button>
  );
  if (!work || work.kind !== 'series') {
    return (
      <section className="audiobook-page">
        {back}
        {data.loading ? <p role="status">正在读取有声书…</p> : <p className="empty-text muted">没有找到这个作品。</p>}
      </section>
    );
  }
  const first = work.seasons[0];
  return (
    <section className="audiobook-page book-detail" aria-labelledby="series-title">
      {back}
      <div className="book-detail__head">
        <BookCover bookIds={work.seasons.map((s) => s.book.id)} size={1024} alt={`${work.series.title} 封面`} className="book-detail__cover" />
        <div className="book-detail__text">
          <span className="eyebrow">作品</span>
          <h1 id="series-title">{work.series.title}</h1>
          <p className="muted">{work.series.author || first.book.author || '作者未识别'}</p>
          <p>{work.seasons.length} 季 / 卷</p>
        </div>
      </div>
      <ul className="season-list">
        {work.seasons.map((s, i) => (
          <li key={s.book.id}>
            <button type="button" className="season-row" onClick={() => actions.openBook(s.book.id)}>
              <BookCover bookIds={[s.book.id]} size={128} alt="" />
              <span className="season-row__text">
                <strong>第 {s.series[0]?.series_index || i + 1} 季 / 卷</strong>
                <span className="truncate">{s.book.title}</span>
                <span className="muted">
                  {s.book.chapter_count} 章 · {clock(s.book.total_duration_ms / 1000)}
                </span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
