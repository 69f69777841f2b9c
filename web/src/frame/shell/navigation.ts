// Navigation tables and top-bar titles of each mode.
import type { Library, User } from '../../api';
import type { IconName } from '../Icon';
import type { AppMode, AudiobookView, MusicView, SettingsSection } from '../types';

export interface NavEntry<T extends string> {
  id: T;
  icon: IconName;
  title: string;
  description: string;
  adminOnly?: boolean;
  guide?: string;
}

export const MUSIC_NAV: NavEntry<MusicView>[] = [
  { id: 'discovery', icon: 'discover', title: '发现', description: '推荐与搜索' },
  { id: 'library', icon: 'library', title: '曲目', description: '收藏与专辑' },
  { id: 'report', icon: 'report', title: '报告', description: '听歌统计' },
  { id: 'scrape', icon: 'wand', title: '音乐刮削', description: '元数据来源与审核' },
  { id: 'plugins', icon: 'store', title: '插件中心', description: '下载、导入与扩展' },
];

export const AUDIOBOOK_NAV: NavEntry<AudiobookView>[] = [
  { id: 'shelf', icon: 'library', title: '书架', description: '作品与独立书籍' },
  { id: 'folders', icon: 'folder', title: '按目录访问', description: '按文件夹浏览有声书' },
  { id: 'continue', icon: 'play', title: '继续收听', description: '最近的收听进度' },
  { id: 'report', icon: 'report', title: '听书报告', description: '有声书收听统计' },
  { id: 'scrape', icon: 'wand', title: '有声书刮削', description: '搜索并应用候选元数据' },
  { id: 'providers', icon: 'store', title: '插件中心', description: '下载与扩展插件' },
];

export const SETTINGS_NAV: NavEntry<SettingsSection>[] = [
  { id: 'general', icon: 'settings', title: '通用', description: '外观与媒体功能' },
  { id: 'account', icon: 'server', title: '账户', description: '账户与个人资料' },
  { id: 'playback', icon: 'play', title: '播放', description: '音频播放与转码' },
  { id: 'music-libraries', icon: 'music', title: '音乐库', description: '音乐目录与扫描', adminOnly: true, guide: 'music-libraries' },
  { id: 'audiobook-libraries', icon: 'library', title: '有声书库', description: '书库与挂载目录', adminOnly: true, guide: 'audiobook-libraries' },
  { id: 'users', icon: 'manage', title: '用户与权限', description: '访问权限与功能', adminOnly: true },
  { id: 'about', icon: 'github', title: '关于', description: '版本与支持' },
];

export function isAdmin(user: User): boolean {
  return user.role === 'admin';
}

/** Audiobook scraping is for administrators and managers of an audiobook library. */
export function canScrapeAudiobooks(user: User, libraries: Library[]): boolean {
  if (isAdmin(user)) return true;
  const audiobookIds = new Set(libraries.filter((l) => l.kind === 'audiobook').map((l) => l.id));
  return (user.libraries ?? []).some(
    (a) => a.permission === 'manage' && (a.kind === 'audiobook' || audiobookIds.has(a.id)),
  );
}

export function topBarTitle(mode: AppMode, musicView: MusicView, audiobookView: AudiobookView): [string, string] {
  if (mode === 'settings') return ['设置', '账户、播放、媒体库与权限'];
  if (mode === 'audiobook') {
    if (audiobookView === 'player') return ['听书', '正在听'];
    if (audiobookView === 'series') return ['听书', '作品与季卷'];
    if (audiobookView === 'detail') return ['听书', '书籍详情'];
    if (audiobookView === 'download') return ['听书', '有声书搜索与下载'];
    return ['听书', '书架与有声书管理'];
  }
  switch (musicView) {
    case 'discovery':
      return ['音乐发现', '推荐与搜索'];
    case 'report':
      return ['听歌报告', '年度聆听统计'];
    case 'plugins':
      return ['插件中心', '下载、导入与更多扩展'];
    case 'scrape':
      return ['刮削', '候选审核与元数据'];
    default:
      return ['曲目', '曲库浏览'];
  }
}
