// The diagnostic log file: a description of this browser above the server's log of the last hour.
import { WEB_VERSION } from '../../frame/types';

const RULE = '='.repeat(80);
const two = (n: number) => String(n).padStart(2, '0');
const year = (at: Date) => String(at.getFullYear()).padStart(4, '0');

export interface BrowserFacts {
  userAgent?: string;
  pageUrl?: string;
  screen?: { width: number; height: number; devicePixelRatio?: number };
}

export function readBrowserFacts(): BrowserFacts {
  const w = typeof window === 'undefined' ? undefined : window;
  return {
    userAgent: w?.navigator?.userAgent,
    pageUrl: w?.location?.href,
    screen: w?.screen ? { width: w.screen.width, height: w.screen.height, devicePixelRatio: w.devicePixelRatio } : undefined,
  };
}

/** YYYY-MM-DD HH:MM:SS in local time. */
export function localStamp(at: Date): string {
  return `${year(at)}-${two(at.getMonth() + 1)}-${two(at.getDate())} ${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}`;
}

export function logFileName(at: Date): string {
  const date = `${year(at)}${two(at.getMonth() + 1)}${two(at.getDate())}`;
  const time = `${two(at.getHours())}${two(at.getMinutes())}${two(at.getSeconds())}`;
  return `tunebarn-logs-${date}-${time}.txt`;
}

/** The nine header lines, each ended by a line feed. */
export function diagnosticHeader(at: Date, facts: BrowserFacts): string {
  const screen = facts.screen;
  const resolution = screen ? `${screen.width}x${screen.height} (dpr: ${screen.devicePixelRatio || 1})` : 'unknown';
  const lines = [
    RULE,
    'Tunebarn 诊断日志 (Tunebarn Diagnostic Log)',
    `客户端导出时间: ${localStamp(at)}`,
    `网页端版本:     v${WEB_VERSION}`,
    `浏览器环境:     ${facts.userAgent || 'unknown'}`,
    `页面地址:       ${facts.pageUrl || 'unknown'}`,
    `屏幕分辨率:     ${resolution}`,
    RULE,
    '',
  ];
  return lines.map((line) => `${line}\n`).join('');
}

/** Saves a text as a download through a temporary object URL. */
export function saveTextFile(name: string, content: string): void {
  const url = URL.createObjectURL(new Blob([content], { type: 'text/plain;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    // The download has started with the click; the address is no longer needed.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
