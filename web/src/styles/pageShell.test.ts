// The page shell (index.html): element order and the early theme script,
// which runs before any style sheet so the first paint has the right colours.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';

const shellSource = readFileSync(resolve(__dirname, '../../index.html'), 'utf8');
const shell = new DOMParser().parseFromString(shellSource, 'text/html');
const KEY = 'tunebarn.ui-preferences.v1';

function earlyThemeScript(): string {
  const inline = [...shell.querySelectorAll('script')].filter((s) => !s.src && !s.type);
  expect(inline).toHaveLength(1);
  return inline[0].textContent ?? '';
}

function runThemeScript(stored: string | null, systemDark: boolean | 'no-matchMedia') {
  const root = document.documentElement;
  root.removeAttribute('data-theme');
  localStorage.clear();
  if (stored !== null) localStorage.setItem(KEY, stored);
  const matchMedia = vi.fn((query: string) => ({ matches: query === '(prefers-color-scheme: dark)' && systemDark === true }));
  Object.defineProperty(window, 'matchMedia', {
    configurable: true,
    writable: true,
    value: systemDark === 'no-matchMedia' ? undefined : matchMedia,
  });
  expect(() => new Function(earlyThemeScript())()).not.toThrow();
  return { theme: root.getAttribute('data-theme'), matchMedia };
}

afterEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
});

describe('early theme script', () => {
  it.each([
    { name: 'stored dark on a light system', stored: '{"theme":"dark"}', systemDark: false, want: 'dark' },
    { name: 'stored dark on a dark system', stored: '{"theme":"dark"}', systemDark: true, want: 'dark' },
    { name: 'stored light on a dark system', stored: '{"theme":"light"}', systemDark: true, want: 'light' },
    { name: 'system, system prefers dark', stored: '{"theme":"system"}', systemDark: true, want: 'dark' },
    { name: 'system, system prefers light', stored: '{"theme":"system"}', systemDark: false, want: 'light' },
    { name: 'record without theme, dark system', stored: '{"density":"compact"}', systemDark: true, want: 'dark' },
    { name: 'record without theme, light system', stored: '{}', systemDark: false, want: 'light' },
    { name: 'empty theme counts as system', stored: '{"theme":""}', systemDark: true, want: 'dark' },
    { name: 'no stored record, dark system', stored: null, systemDark: true, want: 'dark' },
    { name: 'no stored record, light system', stored: null, systemDark: false, want: 'light' },
    { name: 'invalid JSON', stored: '{theme:dark', systemDark: true, want: null },
    { name: 'JSON that is not a record', stored: 'null', systemDark: true, want: null },
    { name: 'system without matchMedia support', stored: '{"theme":"system"}', systemDark: 'no-matchMedia', want: null },
  ] as const)('$name → data-theme $want', ({ stored, systemDark, want }) => {
    expect(runThemeScript(stored, systemDark).theme).toBe(want);
  });

  it('a fixed theme does not ask for the system scheme', () => {
    expect(runThemeScript('{"theme":"light"}', true).matchMedia).not.toHaveBeenCalled();
  });

  it('unreadable storage leaves data-theme unset without an error', () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    try {
      expect(runThemeScript(null, true).theme).toBeNull();
    } finally {
      spy.mockRestore();
    }
  });
});

describe('page shell', () => {
  const head = shell.head;

  it('declares language, character set and viewport', () => {
    expect(shell.documentElement.getAttribute('lang')).toBe('zh-CN');
    expect(head.querySelector('meta[charset]')?.getAttribute('charset')).toBe('UTF-8');
    expect(head.querySelector('meta[name="viewport"]')?.getAttribute('content')).toBe('width=device-width, initial-scale=1.0');
  });

  it('runs the theme script before any style sheet and before the client script', () => {
    const order = [...head.children].map((el) => el.tagName.toLowerCase() + (el.getAttribute('rel') ? `:${el.getAttribute('rel')}` : ''));
    const themeAt = order.indexOf('script');
    expect(themeAt).toBeGreaterThan(-1);
    const firstStyle = order.findIndex((t) => t === 'link:stylesheet' || t === 'style');
    expect(firstStyle === -1 || firstStyle > themeAt).toBe(true);
    const module = head.querySelector('script[type="module"]');
    expect(module).not.toBeNull();
    expect([...head.children].indexOf(module!)).toBeGreaterThan(themeAt);
  });

  it('names the icons, manifest and app-mode meta tags in order', () => {
    const items = [...head.children]
      .filter((el) => el.tagName === 'LINK' || (el.tagName === 'META' && el.hasAttribute('name')))
      .filter((el) => el.getAttribute('name') !== 'viewport')
      .map((el) =>
        el.tagName === 'LINK'
          ? [el.getAttribute('rel'), el.getAttribute('href'), el.getAttribute('sizes')]
          : [el.getAttribute('name'), el.getAttribute('content')],
      );
    expect(items).toEqual([
      ['description', 'Tunebarn（琴坞）私人音乐库 Web 播放与管理界面'],
      ['icon', '/app/tunebarn/favicon.ico', 'any'],
      ['manifest', '/app/tunebarn/manifest.webmanifest', null],
      ['theme-color', '#17161c'],
      ['mobile-web-app-capable', 'yes'],
      ['apple-mobile-web-app-capable', 'yes'],
      ['apple-touch-fullscreen', 'yes'],
      ['apple-mobile-web-app-status-bar-style', 'black-translucent'],
      ['apple-mobile-web-app-title', 'Tunebarn'],
      ['application-name', 'Tunebarn'],
      ['full-screen', 'yes'],
      ['browsermode', 'application'],
      ['x5-fullscreen', 'true'],
      ['x5-page-mode', 'app'],
      ['renderer', 'webkit'],
      ['force-rendering', 'webkit'],
      ['apple-touch-icon', '/app/tunebarn/brand/tunebarn-logo-512.png', null],
      ['apple-touch-icon', '/app/tunebarn/favicon-192.png', '192x192'],
      ['apple-touch-icon', '/app/tunebarn/brand/tunebarn-logo-512.png', '512x512'],
    ]);
  });

  it('has the title after the icons and one empty root element', () => {
    const title = head.querySelector('title')!;
    expect(title.textContent).toBe('Tunebarn｜琴坞');
    const lastIcon = [...head.querySelectorAll('link[rel="apple-touch-icon"]')].pop()!;
    expect(lastIcon.compareDocumentPosition(title) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(shell.body.children).toHaveLength(1);
    expect(shell.body.children[0].id).toBe('root');
    expect(shell.body.children[0].childNodes).toHaveLength(0);
  });
});
