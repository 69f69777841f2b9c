// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { displayValue } from './fields';
import { metadataStatus } from './status';
import { coverGradient, coverInitials, coverWithoutSize } from '../../shared/cover';
import {
  applicableFields,
  computeDifferences,
  confidencePercent,
  drawerSelection,
  nextCandidateLimit,
  sectionSelection,
  type ScrapeCandidate,
} from './scrape';

describe('metadataStatus', () => {
  const base = { title: 'T', artist: 'A', album: 'B' };
  it.each([
    [{ ...base, metadata_error: ' bad tag ', metadata_source: 'filename' }, '读取异常', '已回退到文件名', 'error', 'bad tag'],
    [{ ...base, metadata_error: 'x', metadata_source: 'Filename' }, '读取异常', '元数据解析失败', 'error', 'x'],
    [{ ...base, metadata_error: '  ', metadata_source: 'override' }, '已刮削', '已应用网络刮削结果', 'success', undefined],
    [{ ...base, metadata_source: 'Embedded ', has_artwork: true as const }, '本地标签完整', '来自音频文件', 'success', undefined],
    [{ ...base, metadata_source: 'embedded' }, '内嵌标签', '缺少可用封面（纯色占位图不计）', 'warning', undefined],
    [{ ...base, album: ' ', metadata_source: 'embedded', has_artwork: true as const }, '内嵌标签', '缺少标题、艺术家或专辑', 'warning', undefined],
    [{ ...base, metadata_source: 'filename' }, '待补全', '仅来自文件名', 'warning', undefined],
    [{ ...base, metadata_source: ' musicbrainz ' }, 'musicbrainz', '元数据来源未知', 'neutral', undefined],
    [{ ...base }, '未标记', '元数据来源未知', 'neutral', undefined],
  ])('%j', (track, label, detail, tone, tooltip) => {
    expect(metadataStatus(track)).toEqual(tooltip ? { label, detail, tone, tooltip } : { label, detail, tone });
  });
});

describe('displayValue', () => {
  it.each([
    [null, '—', ''],
    ['', '—', ''],
    [0, '0', '0'],
    [2001, '2001', '2001'],
    ['x'.repeat(90), 'x'.repeat(90), 'x'.repeat(90)],
    ['y'.repeat(100), `${'y'.repeat(90)}…`, 'y'.repeat(100)],
  ])('%j', (value, text, title) => {
    expect(displayValue(value)).toEqual({ text, title });
  });
});

describe('cover tile helpers', () => {
  it.each([
    [{ id: 'abc', title: 'x' }, 'linear-gradient(145deg, hsl(234 72% 68%), hsl(310 74% 48%))'],
    [{ id: '', title: 'abc' }, 'linear-gradient(145deg, hsl(234 72% 68%), hsl(310 74% 48%))'],
  ])('gradient of %j', (track, expected) => {
    expect(coverGradient(track)).toBe(expected);
  });

  it('keeps the hash within 32 bits for long ids', () => {
    expect(coverGradient({ id: '歌'.repeat(200), title: '' })).toMatch(/^linear-gradient\(145deg, hsl\(\d+ 72% 68%\), hsl\(\d+ 74% 48%\)\)$/);
  });

  it.each([
    [{ title: ' hello ', file_name: 'f' }, 'HE'],
    [{ title: '  ', file_name: 'track.mp3' }, 'TR'],
    [{ title: '', file_name: '' }, 'M'],
    [{ title: '晴天' }, '晴天'],
    [{ title: '😀x' }, '😀X'],
  ])('initials of %j', (track, expected) => {
    expect(coverInitials(track)).toBe(expected);
  });

  it.each([
    ['/api/v1/tracks/1/artwork?size=128', '/api/v1/tracks/1/artwork'],
    ['/a?size=128&v=2', '/a?v=2'],
    ['/a?v=2&size=128', '/a?v=2'],
    ['/a?v=2&size=128&w=3', '/a?v=2&w=3'],
    ['/a?v=2', '/a?v=2'],
    ['http://h/a?size=128&access_token=t', 'http://h/a?access_token=t'],
    ['http://h/a?size=128', 'http://h/a'],
    ['http://h/a?x=1', 'http://h/a?x=1'],
  ])('%s without size is %s', (address, expected) => {
    expect(coverWithoutSize(address)).toBe(expected);
  });
});

describe('scrape candidates', () => {
  const track = { id: 't1', title: 'Old', artist: 'A', album: 'B' };
  const candidate = (metadata: ScrapeCandidate['metadata']): ScrapeCandidate => ({
    id: 'c',
    provider: 'p',
    confidence: 0.5,
    metadata,
    differences: computeDifferences(track, metadata),
  });

  it('compares a candidate year with a track that has none', () => {
    expect(computeDifferences(track, { year: 2001 })).toEqual([{ field: 'year', current: null, candidate: 2001, changed: true }]);
  });

  it('keeps the fixed field order and marks unchanged values', () => {
    const diffs = computeDifferences(track, { lyrics: 'la', artist: 'A', title: 'New' });
    expect(diffs.map((d) => [d.field, d.changed])).toEqual([
      ['title', true],
      ['artist', false],
      ['lyrics', true],
    ]);
  });

  it.each([
    ['changes title', { title: 'New', artist: 'A' }, ['title'], ['title']],
    ['changes nothing', { title: 'Old', artist: 'A' }, ['title', 'artist', 'album', 'album_artist', 'year', 'track_number', 'disc_number', 'genre', 'artwork_url', 'lyrics'], ['title', 'artist']],
  ])('default selections when the candidate %s', (_name, metadata, drawer, section) => {
    const c = candidate(metadata);
    expect(drawerSelection(c)).toEqual(drawer);
    expect(sectionSelection(c)).toEqual(section);
  });

  it('only offers fields with a value', () => {
    expect(applicableFields(candidate({ title: 'New', album: '', year: 1999 }))).toEqual(['title', 'year']);
  });

  it.each([
    [0.87, 87],
    [1, 100],
    [0, 0],
    [0.125, 13],
  ])('confidence %d shows %d%%', (value, expected) => {
    expect(confidencePercent(value)).toBe(expected);
  });

  it.each([
    [null, 20, 30],
    [30, 30, 40],
    [50, 20, 60],
    [null, 0, 10],
  ])('more candidates after limit %j with %d shown asks %d', (prev, shown, expected) => {
    expect(nextCandidateLimit(prev, shown)).toBe(expected);
  });
});
