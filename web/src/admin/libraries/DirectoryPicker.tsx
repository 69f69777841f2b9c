// The tree of the server's authorised roots, from which directories are mounted into a library.
import type { LibraryRoot, RootDirectory } from '../../api';
import type { LibraryManager } from './useLibraryManager';

const INDENT_PX = 18;

export function DirectoryPicker({ m }: { m: LibraryManager }) {
  const { texts, directories } = m;
  const { tree } = directories;
  const checkedCount = tree.checked.length;
  return (
    <section className="settings-card library-browser" tabIndex={-1} ref={(el) => { m.pickerRef.current = el; }} aria-labelledby={`picker-${m.kind}`}>
      <header className="settings-card__header">
        <div>
          <h3 className="settings-card__title" id={`picker-${m.kind}`}>选择授权目录</h3>
          <p className="settings-card__text">{m.selectedLibrary?.name ?? texts.currentLibrary} · {checkedCount} 个已选</p>
        </div>
        <div className="btn-row">
          <button type="button" className="btn btn--compact btn--primary" disabled={checkedCount === 0 || m.adding} onClick={() => void m.addChecked()}>
            {m.adding ? '正在加入…' : '加入已选'}
          </button>
          <button type="button" className="btn btn--compact btn--ghost" disabled={checkedCount === 0} onClick={directories.clearChecked}>清空</button>
        </div>
      </header>
      {m.roots.length === 0 ? (
        <div className="empty-state">
          <p className="empty-state__title">{texts.noRootsTitle}</p>
          <p className="empty-state__text">{texts.noRootsText}</p>
        </div>
      ) : (
        <ul className="dir-tree" role="list">
          {m.roots.map((root) => <RootRow key={root.id} m={m} root={root} />)}
        </ul>
      )}
    </section>
  );
}

function RootRow({ m, root }: { m: LibraryManager; root: LibraryRoot }) {
  const { tree, toggle, setChecked } = m.directories;
  const key = m.nodeKey(root.id, '');
  const listing = tree.cache.get(key);
  const loading = tree.loading.has(key);
  const expanded = tree.expanded.has(key);
  const occupied = listing?.occupied ?? false;
  const state = !listing ? '点击展开读取目录' : occupied ? m.texts.occupied(listing.library_name) : '可选择授权根本身';
  return (
    <li className="dir-node">
      <div className="dir-row" style={{ paddingInlineStart: 0 }}>
        <button type="button" className="dir-row__toggle" aria-label={expanded ? '收起授权根' : '展开授权根'} aria-expanded={expanded} disabled={loading} onClick={() => toggle(key)}>
          {expanded ? '▾' : '▸'}
        </button>
        <input type="checkbox" aria-label={`选择授权根 ${root.name}`} checked={tree.checked.includes(key)} disabled={!listing || loading || occupied || m.adding} onChange={(e) => setChecked(key, e.target.checked)} />
        <span className="dir-row__text">
          <strong>{root.name}</strong>
          <code className="dir-row__path">{root.path}</code>
        </span>
        <span className={`dir-row__state${occupied ? ' is-occupied' : ''}`}>{state}</span>
        <button type="button" className="btn btn--compact" disabled={!listing || loading || occupied} onClick={() => void m.addOne(key)}>加入根目录</button>
      </div>
      {expanded ? <Children m={m} nodeKey={key} level={1} /> : null}
    </li>
  );
}

function Children({ m, nodeKey: key, level }: { m: LibraryManager; nodeKey: string; level: number }) {
  const { tree } = m.directories;
  const listing = tree.cache.get(key);
  if (tree.loading.has(key) && !listing) return <p className="dir-tree__note" style={{ paddingInlineStart: level * INDENT_PX }}>正在读取目录…</p>;
  if (!listing) return null;
  if (listing.directories.length === 0) return <p className="dir-tree__note" style={{ paddingInlineStart: level * INDENT_PX }}>该目录下无子目录</p>;
  const root = key.slice(0, key.indexOf('\u0000'));
  return (
    <ul className="dir-tree" role="list">
      {listing.directories.map((d) => <DirectoryRow key={d.path} m={m} root={root} dir={d} level={level} />)}
    </ul>
  );
}

function DirectoryRow({ m, root, dir, level }: { m: LibraryManager; root: string; dir: RootDirectory; level: number }) {
  const { tree, toggle, setChecked } = m.directories;
  const key = m.nodeKey(root, dir.path);
  const loading = tree.loading.has(key);
  const expanded = tree.expanded.has(key);
  const state = dir.occupied ? m.texts.occupied(dir.library_name) : dir.has_children ? '可选择 · 可展开' : '可选择 · 无子目录';
  return (
    <li className="dir-node">
      <div className="dir-row" style={{ paddingInlineStart: level * INDENT_PX }}>
        <button type="button" className="dir-row__toggle" aria-label={expanded ? '收起目录' : '展开目录'} aria-expanded={dir.has_children ? expanded : undefined}
          disabled={!dir.has_children || loading} onClick={() => toggle(key)}>
          {!dir.has_children ? '•' : expanded ? '▾' : '▸'}
        </button>
        <input type="checkbox" aria-label={`选择目录 ${dir.name}`} checked={tree.checked.includes(key)} disabled={dir.occupied || m.adding} onChange={(e) => setChecked(key, e.target.checked)} />
        <span className="dir-row__text">
          <strong>{dir.name}</strong>
          <code className="dir-row__path">{dir.absolute_path}</code>
        </span>
        <span className={`dir-row__state${dir.occupied ? ' is-occupied' : ''}`}>{state}</span>
        <button type="button" className="btn btn--compact" disabled={dir.occupied || loading} onClick={() => void m.addOne(key)}>加入</button>
      </div>
      {expanded ? <Children m={m} nodeKey={key} level={level + 1} /> : null}
    </li>
  );
}
