import { useState } from 'react';
import type { LibraryManager } from './useLibraryManager';
import { formatCount } from './words';

export function CatalogueCard({ m, bookCounts }: { m: LibraryManager; bookCounts: ReadonlyMap<string, number> }) {
  const { texts, kind } = m;
  const [name, setName] = useState('');
  const submit = async (e: React.FormEvent) => {
    e.preventDefault();
    if (!name.trim() || m.creating) return;
    if (await m.create(name)) setName('');
  };
  return (
    <section className="settings-card library-card" aria-labelledby={`catalogue-${kind}`}>
      <header className="settings-card__header">
        <div>
          <p className="eyebrow">{texts.d}管理</p>
          <h3 className="settings-card__title" id={`catalogue-${kind}`}>{texts.d}管理</h3>
          <p className="settings-card__text">管理{texts.d}、挂载目录和{texts.u}索引。</p>
        </div>
        <button type="button" className="btn btn--compact" onClick={() => void m.reloadCatalogue()}>刷新</button>
      </header>
      <form className="library-create" data-onboarding-target={`create-${kind}-library`} onSubmit={(e) => void submit(e)}>
        <label className="field library-create__field">
          <span className="field__label">{texts.nameLabel}</span>
          <input className="input" value={name} placeholder={texts.namePlaceholder} maxLength={100} onChange={(e) => setName(e.target.value)} />
        </label>
        <button type="submit" className="btn btn--primary" disabled={!name.trim() || m.creating}>{texts.createButton}</button>
      </form>
      {m.inlineError ? <p className="inline-error" role="alert">{m.inlineError}</p> : null}
      {m.libraries.length === 0 ? (
        <div className="empty-state library-empty">
          <p className="empty-state__title">{texts.emptyTitle}</p>
          <p className="empty-state__text">{texts.emptyText}</p>
        </div>
      ) : (
        <ul className="library-list">
          {m.libraries.map((library) => {
            const n = library.directories.length;
            const items = kind === 'music' ? library.track_count : (bookCounts.get(library.id) ?? 0);
            const open = m.openLibraries.has(library.id);
            const broken = library.directories.some((d) => d.missing);
            return (
              <li key={library.id} className={`library-item${library.id === m.selected ? ' is-selected' : ''}`}>
                <div className="library-item__main">
                  <strong className="library-item__name">{library.name}</strong>
                  <span className="library-item__meta">{formatCount(items)} {texts.f} · {n} 个目录</span>
                  {n === 0 ? <span className="library-item__meta">尚未挂载目录。</span> : (
                    <button type="button" className="library-item__fold" aria-expanded={open} onClick={() => m.toggleOpen(library.id)}>
                      <span aria-hidden="true">{open ? '▾' : '▸'}</span> 已挂载目录 <span className="badge">{n} 个</span>
                      {broken ? <span className="badge badge--red">含失效目录</span> : null}
                    </button>
                  )}
                </div>
                <div className="btn-row library-item__actions">
                  <button type="button" className="btn btn--compact" data-onboarding-target={`mount-${kind}-library`} onClick={() => m.openPicker(library)}>添加目录</button>
                  <button type="button" className="btn btn--compact btn--ghost" onClick={() => void m.rename(library)}>重命名</button>
                  <button type="button" className="btn btn--compact btn--danger" onClick={() => void m.remove(library)}>删除</button>
                </div>
                {open && n > 0 ? (
                  <ul className="library-dirs">
                    {library.directories.map((d) => (
                      <li key={d.id} className={`library-dir${d.missing ? ' is-missing' : ''}`}>
                        <code className="library-dir__path">{d.path}</code>
                        {d.missing ? <span className="badge badge--red" title="本地磁盘上未检测到此目录，已失效">已失效 (磁盘目录已删除)</span> : null}
                        <button type="button" className="btn btn--compact btn--ghost" aria-label={`移除 ${d.path}`} onClick={() => void m.removeDirectory(library, d)}>移除</button>
                      </li>
                    ))}
                  </ul>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
