// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { browseQuery, readLibraryStatus, readRootListing, readScanResult, readStageProgress, truthy } from './libraryAdmin';
import { enteredConcurrency, readScrapeSettings } from './scrapeSettings';

describe('settings record', () => {
  it.each([
    [{ minimum_confidence: 0.5 }, 'minimum_confidence', 0.75],
    [{ minimum_confidence: 0 }, 'minimum_confidence', 0.75],
    [{}, 'minimum_confidence', 0.75],
    [{ minimum_confidence: 1.2 }, 'minimum_confidence', 1],
    [{ confidence_threshold: 0.9 }, 'minimum_confidence', 0.9],
    [{ confidence_threshold: 0.9 }, 'batch_minimum_confidence', 0.9],
    // the batch threshold falls back on the unclamped automatic one
    [{ minimum_confidence: 1.4 }, 'batch_minimum_confidence', 1],
    [{ ingest_concurrency: 12 }, 'processing_concurrency', 10],
    [{ ingest_concurrency: 12 }, 'ingest_concurrency', 10],
    [{ processingConcurrency: '1' }, 'processing_concurrency', 2],
    [{ batch_apply_concurrency: 9 }, 'batch_apply_concurrency', 4],
    [{ custom_source_requests_per_second: 0 }, 'custom_source_requests_per_second', 4],
    [{}, 'word_by_word_enabled', true],
    [{ wordByWordEnabled: false }, 'word_by_word_enabled', false],
    [{ enabled: true }, 'auto_scrape_enabled', true],
  ] as const)('%j reads %s as %j', (raw, field, expected) => {
    expect(readScrapeSettings(raw)[field]).toBe(expected);
  });

  it.each([['0', 2], ['1', 2], ['15', 10], ['abc', 2], ['', 2], ['7', 7]] as const)('an entry of %j holds %d', (entry, held) => {
    expect(enteredConcurrency(entry)).toBe(held);
  });
});

describe('library administration answers', () => {
  it.each([
    ['data', 'My Music/A&B', 'root=data&path=My%20Music/A%26B'],
    ['data', '', 'root=data&path='],
    ['a b', 'x', 'root=a+b&path=x'],
  ])('browses %j %j as %s', (root, path, query) => {
    expect(browseQuery(root, path)).toBe(query);
  });

  it.each([[false, false], [0, false], ['', false], [null, false], [undefined, false], [1, true], ['yes', true], [true, true], [{}, true]])('reads %j as occupied %j', (value, expected) => {
    expect(truthy(value)).toBe(expected);
  });

  it('defaults a listing to what was asked', () => {
    expect(readRootListing({ directories: 'no' }, 'vol1', 'a/b')).toEqual({ root: 'vol1', path: 'a/b', absolute_path: '', occupied: false, directories: [] });
  });

  it.each([
    [{ status: 'started' }, { accepted: true, total: 0, processed: 0 }],
    [{ status: 'done', total: 5 }, { accepted: false, total: 5 }],
    [{ total: 120, tracks: [{ id: 'a' }, { id: 'b' }, { id: 'c' }, { title: 'no id' }] }, { total: 120, processed: 3 }],
  ])('reads the scan answer %j', (raw, expected) => {
    const result = readScanResult(raw, 'http://x');
    expect(result).toMatchObject(expected);
    if (!('status' in raw)) expect('accepted' in result).toBe(false);
  });

  it('keeps only stage fields the server sent with meaning', () => {
    expect(readStageProgress({ remaining_seconds: 0, current: {} })).not.toHaveProperty('remaining_seconds');
    expect(readStageProgress({ current: {} })).not.toHaveProperty('current');
    expect(readStageProgress({ controlState: 'paused', current: { id: 't', title: 'T' } })).toMatchObject({ control_state: 'paused', current: { id: 't', title: 'T' } });
  });

  it('reads a status with its optional blocks only when sent', () => {
    const bare = readLibraryStatus({ scanning: true, lastError: 'boom' });
    expect(bare).toMatchObject({ scanning: true, last_error: 'boom', last_scanned_at: null });
    expect(bare).not.toHaveProperty('ingestion');
    expect(bare).not.toHaveProperty('audiobook');
    expect(bare).not.toHaveProperty('media_extract_concurrency');
    const full = readLibraryStatus({ mediaExtractConcurrency: '3', ingestion: { filesDiscovered: 4, files_total: 0 }, audiobook: { bookCount: 2, scanning: true, scan_processed: '1' } });
    expect(full.media_extract_concurrency).toBe(3);
    expect(full.ingestion).toMatchObject({ files_discovered: 4 });
    expect(full.ingestion).not.toHaveProperty('files_total');
    expect(full.audiobook).toMatchObject({ book_count: 2, scanning: true, scan_processed: 1 });
  });
});
