// The bookshelf and the continue-listening shelf.
import { useQueryClient } from '@tanstack/react-query';
import { useMemo, useState } from 'react';
import { describeError, queryKeys } from '../api';
import { Icon } from '../frame/Icon';
import { useFrameServices, useFrameState } from '../frame/FrameContext';
import { useShelfActions, useShelfData } from './shelfData';
import { useShelf, useShelfStore } from './shelfState';
import { WorkCard } from './WorkCard';
import { buildWorks, type WorkItem } from './works';

export function ShelfView({ mode }: { mode: 'shelf' | 'continue' }) {
  const { api, notify } = useFrameServices();
  const { libraries } = useFrameState();
  const client = useQueryClient();
  const shelf = useShelfStore();
  const filter = useShelf((s) => s.libraryFilter);
  const data = useShelfData();
  const actions = useShelfActions();
  const [scanning, setScanning] = useState(false);
  const bookLibraries = libraries.filter((l) => l.kind === 'audiobook');

  const filtered = useMemo(() => data.entries.filter((e) => !filter || e.book.library_id === filter), [data.entries, filter]);
  const continueById = useMemo(() => new Map(data.continueEntries.map((c) => [c.book.id, c])), [data.continueEntries]);
  const items: WorkItem[] = useMemo(
    () =>
      mode === 'shelf'
        ? buildWorks(filtered)
        : filtered.filter((e) => continueById.has(e.book.id)).map((entry) => ({ kind: 'book', key: `book:${entry.book.id}`, entry })),
    [mode, filtered, continueById],
  );

  const open = (item: WorkItem) => {
    if (item.kind === 'series') return actions.openSeries(item.series.id);
    const entry = continueById.get(item.entry.book.id);
    if (mode === 'continue' && entry) void actions.continueEntry(entry);
    else actions.openBook(item.entry.book.id);
  };

  const scan = async () => {
    setScanning(true);
    notify('正在增量扫描有声书库…', 'info');
    try {
      await api.scanLibraryIncremental('audiobook');
      notify('有声书增量入库已启动', 'success');
    } catch (error) {
      notify(describeError(error), 'error');
    } finally {
      setScanning(false);
      void client.invalidateQueries({ queryKey: queryKeys.audiobooks() });
    }
  };

  return (
    <section className="audiobook-page" aria-labelledby="shelf-title">
      <header className="audiobook-page__head">
        <div>
          <span className="eyebrow">{mode === 'shelf' ? 'AUDIOBOOKS' : 'CONTINUE'}</span>
          <h1 id="shelf-title">{mode === 'shelf' ? '我的书架' : '继续收听'}</h1>
        </div>
        <div className="audiobook-page__tools">
          <select aria-label="书库" value={filter} onChange={(e) => shelf.setState({ libraryFilter: e.target.value })}>
            <option value="">全部书库</option>
            {bookLibraries.map((l) => (
              <option key={l.id} value={l.id}>
                {l.name}
              </option>
            ))}
          </select>
          <button type="button" className="btn" disabled={scanning} onClick={() => void scan()}>
            <Icon name="refresh" size={16} className={scanning ? 'spin' : undefined} />
            增量入库
          </button>
        </div>
      </header>
      {data.error ? (
        <div className="banner banner--error" role="alert">
          {data.error}
        </div>
      ) : null}
      {data.loading ? (
        <p className="audiobook-page__loading" role="status">
          <span className="spinner" aria-hidden="true" /> 正在读取有声书…
        </p>
      ) : items.length === 0 && !data.error ? (
        <p className="empty-text muted">{mode === 'shelf' ? '当前可访问的有声书库中还没有书籍。' : '还没有可继续的收听记录。'}</p>
      ) : (
        <div className="work-grid">
          {items.map((item) => (
            <WorkCard
              key={item.key}
              item={item}
              entry={item.kind === 'book' ? continueById.get(item.entry.book.id) : undefined}
              showProgress={mode === 'continue'}
              onOpen={open}
            />
          ))}
        </div>
      )}
    </section>
  );
}
