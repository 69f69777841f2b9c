import { trackPath, type Library } from './library.js';

export interface Root {
  id: string;
  name: string;
  path: string;
}

export const ROOTS: Root[] = [
  { id: 'vol1', name: '存储空间 1', path: '/vol1' },
  { id: 'vol2', name: '存储空间 2', path: '/vol2' },
];

// folders that hold no tracks but make the picker realistic
const EXTRA_DIRS = ['/vol1/audiobooks/三体', '/vol1/audiobooks/Sherlock Holmes', '/vol1/downloads/incoming', '/vol1/Photos/2024', '/vol2/archive', '/vol2/backup/phone', '/vol2/new-music/Singles'];

/** The directory tree the stand-in pretends to have on disk, derived from the track paths. */
export class FsTree {
  private children = new Map<string, Set<string>>();
  private builtFor = -1;

  constructor(private lib: Library) {}

  private build(): void {
    if (this.builtFor === this.lib.version) return;
    this.children.clear();
    const add = (dir: string) => {
      const parts = dir.split('/').filter(Boolean);
      let cur = '';
      for (const p of parts) {
        const parent = cur || '/';
        cur = `${cur}/${p}`;
        let set = this.children.get(parent);
        if (!set) this.children.set(parent, (set = new Set()));
        set.add(p);
      }
    };
    for (const d of EXTRA_DIRS) add(d);
    for (const t of this.lib.tracks) if (!t.deleted) add(trackPath(t).replace(/\/[^/]*$/, ''));
    this.builtFor = this.lib.version;
  }

  exists(abs: string): boolean {
    this.build();
    if (abs === '/') return true;
    const i = abs.lastIndexOf('/');
    const parent = i <= 0 ? '/' : abs.slice(0, i);
    return this.children.get(parent)?.has(abs.slice(i + 1)) ?? false;
  }

  list(abs: string): string[] {
    this.build();
    return [...(this.children.get(abs) ?? [])].sort((a, b) => a.localeCompare(b, 'zh-CN'));
  }
}

/** Joins a root and a relative path; refuses anything that climbs out of the root. */
export function resolveInRoot(root: Root, rel: string): string | undefined {
  const parts = rel.split('/').filter((p) => p !== '' && p !== '.');
  if (parts.some((p) => p === '..' || p.includes('\\') || p.includes('\0'))) return undefined;
  return parts.length ? `${root.path}/${parts.join('/')}` : root.path;
}

export function overlaps(a: string, b: string): boolean {
  return a === b || a.startsWith(b + '/') || b.startsWith(a + '/');
}
