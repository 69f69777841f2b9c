import { describe, expect, it } from 'vitest';
import { diagnosticHeader, localStamp, logFileName } from './diagnosticLog';

const RULE = '='.repeat(80);

describe('diagnostic log', () => {
  it.each([
    [new Date(2026, 2, 2, 9, 5, 3), 'tunebarn-logs-20260302-090503.txt', '2026-03-02 09:05:03'],
    [new Date(2025, 11, 31, 23, 59, 59), 'tunebarn-logs-20251231-235959.txt', '2025-12-31 23:59:59'],
    [new Date(987, 0, 1, 0, 0, 0), 'tunebarn-logs-09870101-000000.txt', '0987-01-01 00:00:00'],
  ])('at %s the file is %s and line 3 reads %s', (at, name, stamp) => {
    expect(logFileName(at)).toBe(name);
    expect(localStamp(at)).toBe(stamp);
    expect(diagnosticHeader(at, {}).split('\n')[2]).toBe(`客户端导出时间: ${stamp}`);
  });

  it.each([
    [
      'a known browser',
      { userAgent: 'Mozilla/5.0 Test', pageUrl: 'http://nas.local/app/tunebarn/', screen: { width: 1920, height: 1080, devicePixelRatio: 2 } },
      ['浏览器环境:     Mozilla/5.0 Test', '页面地址:       http://nas.local/app/tunebarn/', '屏幕分辨率:     1920x1080 (dpr: 2)'],
    ],
    [
      'an unknown pixel ratio',
      { userAgent: 'UA', pageUrl: 'http://x/', screen: { width: 375, height: 812 } },
      ['浏览器环境:     UA', '页面地址:       http://x/', '屏幕分辨率:     375x812 (dpr: 1)'],
    ],
    ['nothing known', {}, ['浏览器环境:     unknown', '页面地址:       unknown', '屏幕分辨率:     unknown']],
    ['empty texts', { userAgent: '', pageUrl: '' }, ['浏览器环境:     unknown', '页面地址:       unknown', '屏幕分辨率:     unknown']],
  ])('header lines for %s', (_name, facts, middle) => {
    const header = diagnosticHeader(new Date(2026, 2, 2, 9, 5, 3), facts);
    expect(header.endsWith('\n\n')).toBe(true);
    expect(header.split('\n')).toEqual([
      RULE,
      'Tunebarn 诊断日志 (Tunebarn Diagnostic Log)',
      '客户端导出时间: 2026-03-02 09:05:03',
      '网页端版本:     v0.2.8',
      ...middle,
      RULE,
      '',
      '',
    ]);
  });
});
