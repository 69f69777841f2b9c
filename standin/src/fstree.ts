import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { trackPath, type TrackRec } from './library.js';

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

// Beyond this many files only the folders are made: a benchmark catalogue must not fill the disk.
const MAX_FILES = 20_000;
// One walk never returns more than this many files.
const MAX_WALK = 200_000;

const live = new Set<string>();
process.once('exit', () => {
  for (const dir of live) rmSync(dir, { recursive: true, force: true });
});

/**
 * The server's disk: a real temporary folder holding one empty file per track (and chapter file)
 * under the roots' paths. Paths in answers stay the server's own (`/vol1/...`).
 */
export class FsTree {
  readonly base: string;

  constructor(tracks: Iterable<TrackRec>) {
    this.base = mkdtempSync(join(tmpdir(), 'tunebarn-standin-'));
    live.add(this.base);
    for (const d of EXTRA_DIRS) mkdirSync(this.real(d), { recursive: true });
    let files = 0;
    const made = new Set<string>();
    for (const t of tracks) {
      if (t.deleted) continue;
      const p = trackPath(t);
      const dir = p.replace(/\/[^/]*$/, '');
      if (!made.has(dir)) {
        mkdirSync(this.real(dir), { recursive: true });
        made.add(dir);
      }
      if (files < MAX_FILES && !made.has(p)) {
        writeFileSync(this.real(p), '');
        made.add(p);
        files++;
      }
    }
  }

  private real(abs: string): string {
    return join(this.base, abs);
  }

  exists(abs: string): boolean {
    try {
      return statSync(this.real(abs)).isDirectory();
    } catch {
      return false;
    }
  }

  /** Names of the sub-folders of a folder, sorted for people. */
  list(abs: string): string[] {
    try {
      return readdirSync(this.real(abs), { withFileTypes: true })
        .filter((e) => e.isDirectory())
        .map((e) => e.name)
        .sort((a, b) => a.localeCompare(b, 'zh-CN'));
    } catch {
      return [];
    }
  }

  /** Every file under the folders, depth first, as server paths. */
  files(dirs: readonly string[]): string[] {
    const out: string[] = [];
    const stack = [...dirs].reverse();
    while (stack.length && out.length < MAX_WALK) {
      const dir = stack.pop()!;
      let entries;
      try {
        entries = readdirSync(this.real(dir), { withFileTypes: true });
      } catch {
        continue; // a missing mount has nothing to scan
      }
      entries.sort((a, b) => a.name.localeCompare(b.name, 'zh-CN'));
      const sub: string[] = [];
      for (const e of entries) {
        if (e.isDirectory()) sub.push(`${dir}/${e.name}`);
        else if (out.length < MAX_WALK) out.push(`${dir}/${e.name}`);
      }
      for (let i = sub.length - 1; i >= 0; i--) stack.push(sub[i]!);
    }
    return out;
  }

  close(): void {
    rmSync(this.base, { recursive: true, force: true });
    live.delete(this.base);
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
