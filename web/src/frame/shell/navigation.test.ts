// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { Library, User } from '../../api';
import { canScrapeAudiobooks, topBarTitle } from './navigation';

describe('top bar titles', () => {
  it.each([
    { mode: 'settings', music: 'library', book: 'player', want: ['设置', '账户、播放、媒体库与权限'] },
    { mode: 'audiobook', music: 'discovery', book: 'player', want: ['听书', '正在听'] },
    { mode: 'audiobook', music: 'discovery', book: 'series', want: ['听书', '作品与季卷'] },
    { mode: 'audiobook', music: 'discovery', book: 'download', want: ['听书', '有声书搜索与下载'] },
    { mode: 'audiobook', music: 'discovery', book: 'continue', want: ['听书', '书架与有声书管理'] },
    { mode: 'music', music: 'discovery', book: 'shelf', want: ['音乐发现', '推荐与搜索'] },
    { mode: 'music', music: 'report', book: 'shelf', want: ['听歌报告', '年度聆听统计'] },
    { mode: 'music', music: 'plugins', book: 'shelf', want: ['插件中心', '下载、导入与更多扩展'] },
    { mode: 'music', music: 'scrape', book: 'shelf', want: ['刮削', '候选审核与元数据'] },
    { mode: 'music', music: 'library', book: 'shelf', want: ['曲目', '曲库浏览'] },
  ] as const)('$mode/$music/$book', ({ mode, music, book, want }) => {
    expect(topBarTitle(mode, music, book)).toEqual(want);
  });
});

describe('audiobook scraping entry', () => {
  const access = (id: string, kind: string, permission: string) => ({ id, name: id, kind, permission, track_count: 0, total_size_bytes: 0 });
  const libs = [{ id: 'b1', name: 'b1', kind: 'audiobook' }] as Library[];
  it.each([
    { name: 'administrator', user: { username: 'a', role: 'admin' }, want: true },
    { name: 'manager of an audiobook library', user: { username: 'm', libraries: [access('b1', 'audiobook', 'manage')] }, want: true },
    { name: 'manager of a music library only', user: { username: 'm', libraries: [access('m1', 'music', 'manage')] }, want: false },
    { name: 'viewer of an audiobook library', user: { username: 'm', libraries: [access('b1', 'audiobook', 'view')] }, want: false },
    { name: 'no libraries', user: { username: 'm' }, want: false },
  ])('$name → $want', ({ user, want }) => {
    expect(canScrapeAudiobooks(user as User, libs)).toBe(want);
  });
});
