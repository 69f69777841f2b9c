import { BatchRunner } from './batches.js';
import type { UserCollections } from './collections.js';
import { EventHub } from './events.js';
import { Library, type TrackRec } from './library.js';
import { applyPreset } from './presets.js';
import { Scanner } from './scan.js';
import { generateBooks, type BookRec } from './books.js';
import type { BookProgressRec } from './bookroutes.js';
import type { ScrapeSource } from './sources.js';
import type { DownloadJob, Plugin } from './plugins.js';
import type { AbPlugin } from './abplugins.js';
import { defaultScrapeSettings, type ScrapeSettings } from './scrapesettings.js';

export type Role = 'admin' | 'member';

export interface Account {
  id: string;
  username: string;
  password: string;
  role: Role;
  status: 'active' | 'disabled';
  display_name?: string;
  capabilities: string[];
  /** library id → permission; ignored for administrators */
  libraries: Map<string, 'view' | 'contribute' | 'manage'>;
  fnos_uid?: string;
  must_change_password: boolean;
  created_at: string;
  updated_at: string;
}

export interface QrTicket {
  qr_token: string;
  poll_token: string;
  expires: number;
  state: 'pending' | 'scanned' | 'confirmed' | 'consumed';
  userId?: string;
}

export interface Progress {
  track_id: string;
  position_ms: number;
  queue_track_ids: string[];
  current_index: number;
  updated_at: string;
}

export interface ListeningEvent {
  event_id: string;
  track_id: string;
  listened_ms: number;
  completed: boolean;
  played_at: string;
  received_at: string;
}

export type AccountsPreset = 'none' | 'admin';

export interface StateOptions {
  tracks: number;
  seed: number;
  accounts: AccountsPreset;
}

/** Everything the stand-in remembers; a reset builds a fresh one. */
export class State {
  readonly library: Library;
  readonly accounts = new Map<string, Account>();
  readonly sessions = new Map<string, { userId: string; created: number }>();
  readonly mediaTokens = new Map<string, { userId: string; session: string; expires: number }>();
  readonly qr = new Map<string, QrTicket>();
  readonly progress = new Map<string, Progress>();
  readonly listening = new Map<string, ListeningEvent[]>();
  readonly features = { music_enabled: true, audiobook_enabled: true };
  readonly scan = new Scanner(this);
  readonly events = new EventHub();
  /** scrape candidates handed out, by candidate id */
  readonly candidates = new Map<string, { trackId: string; provider: string; metadata: Record<string, unknown> }>();
  scrapeSettings: ScrapeSettings = defaultScrapeSettings();
  readonly batches = new BatchRunner(this);
  readonly automatic = { control_state: 'running' as 'running' | 'paused' | 'canceled' };
  readonly collections = new Map<string, UserCollections>();
  /** per account: track id → time it was hidden */
  readonly hidden = new Map<string, Map<string, string>>();
  /** Files a physical deletion removed from the disk (audio and the lyrics file of the same name), oldest first. */
  readonly deletedFiles: string[] = [];
  nextPlaylistId = 1;
  /** Whether a new playlist keeps the client's id: always, never, or every other creation. */
  playlistIds: 'alternate' | 'adopt' | 'assign' = 'alternate';
  scrapeSources: ScrapeSource[] = [];
  readonly plugins: Plugin[] = [];
  readonly downloads: DownloadJob[] = [];
  readonly abPlugins: AbPlugin[] = [];
  readonly books: BookRec[];
  readonly bookTracks = new Map<string, TrackRec>();
  readonly bookProgress = new Map<string, Map<string, BookProgressRec>>();
  readonly bookRules = new Map<string, { intro_skip_ms: number; outro_skip_ms: number; keep_first_intro: boolean; segments: unknown[]; updated_at: string }>();
  readonly bookmarks: { id: string; user_id: string; book_id: string; track_id: string; position_ms: number; note: string; created_at: string; chapter_index: number; chapter_title: string; chapter_position_ms: number; book_position_ms: number }[] = [];
  readonly bookEvents = new Map<string, { event_id: string; book_id: string; track_id: string; chapter_index: number; listened_ms: number; played_at: string }[]>();
  nextBookmarkId = 1;
  nextPluginId = 1;
  nextJobId = 1;
  readonly discovery = { udp_enabled: true, ssdp_enabled: false };
  /** private download libraries of accounts (only their summary matters here) */
  readonly downloadLibraries = new Map<string, { name: string; track_count: number; total_size_bytes: number; active_jobs: number }>();
  onboardingCompleted: boolean;
  private nextAccount = 1;

  constructor(readonly options: StateOptions) {
    this.library = new Library(options.tracks, options.seed);
    const shelf = generateBooks(options.tracks === 0 ? 0 : Math.min(40, Math.max(8, Math.round(options.tracks / 25))), options.seed);
    this.books = shelf.books;
    for (const t of shelf.tracks) this.bookTracks.set(t.id, t);
    // a seeded server counts as set up; a fresh one shows administrators the first-run guide
    this.onboardingCompleted = options.accounts === 'admin';
  }

  /** A state with the accounts preset applied. */
  static seeded(options: StateOptions): State {
    const st = new State(options);
    applyPreset(st);
    return st;
  }

  addAccount(a: {
    username: string;
    password: string;
    role: Role;
    display_name?: string;
    libraries?: [string, 'view' | 'contribute' | 'manage'][];
    must_change_password?: boolean;
    fnos_uid?: string;
  }): Account {
    const now = new Date().toISOString();
    const acc: Account = {
      id: `u${this.nextAccount++}`,
      username: a.username,
      password: a.password,
      role: a.role,
      status: 'active',
      display_name: a.display_name,
      capabilities: a.role === 'admin' ? ['music_download', 'audiobook_download'] : [],
      libraries: new Map(a.libraries ?? []),
      fnos_uid: a.fnos_uid,
      must_change_password: a.must_change_password ?? false,
      created_at: now,
      updated_at: now,
    };
    this.accounts.set(acc.id, acc);
    return acc;
  }

  findAccount(username: string): Account | undefined {
    for (const a of this.accounts.values()) if (a.username === username) return a;
    return undefined;
  }

  /** Library ids the account may reach (administrators: all). */
  allowedLibraries(a: Account): Set<string> {
    if (a.role === 'admin') return new Set(this.library.libraries.map((l) => l.id));
    return new Set(a.libraries.keys());
  }

  /** Track count and size of a library; audiobook libraries count their chapter files. */
  libraryTotals(id: string): { track_count: number; total_size_bytes: number } {
    const lib = this.library.libraries.find((l) => l.id === id);
    if (lib?.kind !== 'audiobook') return this.library.libraryTotals(id);
    const files = new Set(this.books.filter((b) => b.library_id === id).flatMap((b) => b.chapters.map((c) => c.track_id)));
    let total_size_bytes = 0;
    for (const f of files) total_size_bytes += this.bookTracks.get(f)?.sizeBytes ?? 0;
    return { track_count: files.size, total_size_bytes };
  }

  hiddenFor(a: Account): Map<string, string> {
    let m = this.hidden.get(a.id);
    if (!m) {
      m = new Map();
      this.hidden.set(a.id, m);
    }
    return m;
  }

  /** Whether the account sees the track in its lists. */
  visible(a: Account, t: TrackRec | undefined, allowed = this.allowedLibraries(a)): t is TrackRec {
    return !!t && !t.deleted && allowed.has(t.libraryId) && !this.hiddenFor(a).has(t.id);
  }

  permission(a: Account, libraryId: string): 'view' | 'contribute' | 'manage' | undefined {
    return a.role === 'admin' ? 'manage' : a.libraries.get(libraryId);
  }

  close(): void {
    this.scan.close();
    this.batches.close();
    this.events.close();
  }
}
