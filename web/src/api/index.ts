export { ApiError, describeError, isApiError, FNOS_FIRST_ADMIN_REQUIRED, FNOS_NOT_BOUND, GATEWAY_UNAVAILABLE } from './core/errors';
export { CANCELLED_CODE, isCancelled } from './core/abort';
export { type ApiClientOptions, DEFAULT_TIMEOUT_MS, LONG_TIMEOUT_MS, TOKEN_HEADER } from './core/options';
export { PLACEHOLDER_PAUSE_MS, PLACEHOLDER_RESENDS, requestCore } from './core/request';
export { fetchBlob, fetchLogText } from './core/download';
export { apiPath, buildQuery, encodePathSegment, joinUrl, normalizeServerUrl, type Query, type QueryValue, withQuery } from './core/url';
export {
  MEDIA_TOKEN_DEFAULT_LIFE_MS,
  MEDIA_TOKEN_RENEWAL_MARGIN_MS,
  registerTokenProvider,
  signMediaUrl,
} from './core/mediaToken';
export {
  DEFAULT_CHUNK_WORKERS,
  ID_CHUNK_SIZE,
  MAX_IDS_PER_REQUEST,
  MAX_REQUEST_TARGET_LENGTH,
  mapIdChunks,
  splitIdBatches,
} from './core/batches';
export { LIBRARY_UPDATED_EVENT, subscribeLibraryEvents } from './core/events';
export { type ApiCore, type CallOptions, createApiCore, type RequestBody } from './core/apiCore';

export * from './model/coerce';
export * from './model/track';
export * from './model/book';
export * from './model/user';
export * from './model/library';
export * from './model/collections';

export * from './auth';
export * from './authPayloads';
export * from './system';
export * from './trackIds';
export * from './tracks';
export * from './libraryBrowse';
export * from './scrape';
export * from './scrapeBatch';
export * from './libraries';
export { type ApiClient, createApiClient, GATEWAY_PREFIX, pageApiBase } from './client';
export * from './playback';
export * from './lyrics';
export * from './libraryAdmin';
export * from './scrapeSettings';
export * from './onboarding';
export * from './users';
export * from './networkDiscovery';
export * from './collections';
export * from './folders';
export * from './listening';
export * from './hidden';
export * from './books';
export { queryKeys, scopeKey, type ScopeKey } from './queryKeys';
