import { authOps } from './auth';
import { bookOps } from './books';
import { collectionsOps } from './collections';
import { folderOps } from './folders';
import { type ApiCore, createApiCore } from './core/apiCore';
import { mergeOperations } from './core/compose';
import type { ApiClientOptions } from './core/options';
import { libraryListOps } from './libraries';
import { lyricsOps } from './lyrics';
import { playbackOps } from './playback';
import { libraryBrowseOps } from './libraryBrowse';
import { scrapeOps } from './scrape';
import { scrapeBatchOps } from './scrapeBatch';
import { systemOps } from './system';
import { trackOps } from './tracks';
import { trackIdOps } from './trackIds';
import { libraryAdminOps } from './libraryAdmin';
import { scrapeSettingsOps } from './scrapeSettings';
import { onboardingOps } from './onboarding';
import { userAdminOps } from './users';
import { networkDiscoveryOps } from './networkDiscovery';
import { listeningOps } from './listening';
import { hiddenOps } from './hidden';

// Every feature module is `xxxOps(core)` returning its operations; add one line per module below.
// A name defined by two modules does not compile.
function composeOperations(core: ApiCore) {
  return mergeOperations(
    authOps(core),
    systemOps(core),
    trackIdOps(core),
    trackOps(core),
    libraryBrowseOps(core),
    scrapeOps(core),
    scrapeBatchOps(core),
    libraryListOps(core),
    playbackOps(core),
    lyricsOps(core),
    libraryAdminOps(core),
    scrapeSettingsOps(core),
    onboardingOps(core),
    userAdminOps(core),
    networkDiscoveryOps(core),
    collectionsOps(core),
    folderOps(core),
    listeningOps(core),
    hiddenOps(core),
    bookOps(core),
  );
}

/** The page's one road to the server: named operations over the shared call step. */
export type ApiClient = ReturnType<typeof composeOperations> & {
  /** Normalised server base the client talks to. */
  readonly base: string;
  /** Media helpers for URLs the browser loads by itself. */
  ensureMediaToken(): Promise<void>;
  subscribeLibraryEvents(callback: () => void): () => void;
};

/** Raises ApiError at once when the base is invalid. */
export function createApiClient(base: string, options: ApiClientOptions = {}): ApiClient {
  const core = createApiCore(base, options);
  return {
    ...composeOperations(core),
    base: core.base,
    ensureMediaToken: core.ensureMediaToken,
    subscribeLibraryEvents: core.subscribeLibraryEvents,
  };
}

/** Base of the page's client: the page origin plus the gateway prefix. */
export const GATEWAY_PREFIX = '/app/tunebarn';
export function pageApiBase(origin: string = window.location.origin): string {
  return `${origin}${GATEWAY_PREFIX}`.replace(/\/+$/, '');
}
