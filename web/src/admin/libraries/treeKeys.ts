// Node keys of the directory tree: root id, NUL, path relative to the root ("" for the root).
const SEP = '\u0000';

export function nodeKey(root: string, path: string): string {
  return `${root}${SEP}${path}`;
}

export function splitKey(key: string): { root: string; path: string } {
  const at = key.indexOf(SEP);
  return at < 0 ? { root: key, path: '' } : { root: key.slice(0, at), path: key.slice(at + 1) };
}

const segments = (path: string) => path.replace(/\\/g, '/').toLowerCase().split('/').filter(Boolean);

/**
 * Whether an expanded node folds after a mounted directory was removed: the node's relative path
 * names the removed directory's last folders, compared as whole segments (the removed path is
 * absolute, the node's relative to its root, so a plain text suffix would also match "op" in
 * ".../Pop"). Roots themselves stay open.
 */
export function foldsAfterRemoval(key: string, removedPath: string): boolean {
  const relative = segments(splitKey(key).path);
  if (relative.length === 0) return false;
  const removed = segments(removedPath);
  if (relative.length > removed.length) return false;
  const tail = removed.slice(removed.length - relative.length);
  return tail.every((segment, i) => segment === relative[i]);
}
