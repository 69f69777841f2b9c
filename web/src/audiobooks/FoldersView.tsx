// Browse by library: the audiobook libraries, then the works of one.
import { useEffect, useMemo } from 'react';
import { useFrameState } from '../frame/FrameContext';
import { Icon } from '../frame/Icon';
import { useShelfActions, useShelfData } from './shelfData';
import { useShelf, useShelfStore } from './shelfState';
import { WorkCard } from './WorkCard';
import { buildWorks, type WorkItem } from './works';

export function FoldersView() {
  const { libraries } = useFrameState();
  const shelf = useShelfStore();
  const selected = useShelf((s) => s.folderLibrary);
  const data = useShelfData();
  const actions = useShelfActions();
  const bookLibraries = libraries.filter((l) => l.kind === 'audiobook');
  const library = bookLibraries.find((l) => l.id === selected) ?? null;

  // A library that disappeared takes its selection with it.
  useEffect(() => {
    if (selected && !library) shelf.setState({ folderLibrary: '' });
  }, [selected, library, shelf]);

  const works = useMemo(() => (library ? buildWorks(data.entries.filter((e) => e.book.library_id === library.id)) : []), [library, data.entries]);
  const open = (item: WorkItem) => (item.kind === 'series' ? actions.openSeries(item.series.id) : actions.openBook(item.entry.book.id));

  return (
    <section className="audiobook-page" aria-labelledby="folders-title">
      <header className="audiobook-page__head">
        <div>
          <span className="eyebrow">AUDIOBOOK FOLDERS</span>
          <h1 id="folders-title">按目录访问</h1>
        </div>
      </header>
      <nav className="audiobook-path" aria-label="路径">
        <button type="button" className="btn btn--ghost" disabled={!library} onClick={() => shelf.setState({ folderLibrary: '' })}>
          有声书库
        </button>
        {library ? (
          <>
            <Icon name="chevron" size={14} />
            <button type="button" className="btn btn--ghost" disabled>
              {library.name}
            </button>
          </>
        ) : null}
      </nav>
      {data.error ? (
        <div className="banner banner--error" role="alert">
          {data.error}
        </div>
      ) : null}
      {!library ? (
        bookLibraries.length === 0 ? (
          <p className="empty-text muted">当前没有可访问的有声书库。</p>
        ) : (
          <div className="folder-grid">
            {bookLibraries.map((l) => (
              <button key={l.id} type="button" className="folder-card" aria-label={`打开有声书库 ${l.name}`} onClick={() => shelf.setState({ folderLibrary: l.id })}>
                <Icon name="folder" size={28} />
                <strong className="truncate">{l.name}</strong>
                <span className="muted">{data.entries.filter((e) => e.book.library_id === l.id).length} 本有声书</span>
              </button>
            ))}
          </div>
        )
      ) : (
        <>
          <h2 className="audiobook-page__sub">
            {library.name} <span className="muted">{works.length} 部作品</span>
          </h2>
          {works.length === 0 ? (
            <p className="empty-text muted">这个有声书库中还没有可访问的书籍。</p>
          ) : (
            <div className="work-grid">
              {works.map((item) => (
                <WorkCard key={item.key} item={item} showProgress={false} onOpen={open} />
              ))}
            </div>
          )}
        </>
      )}
    </section>
  );
}
