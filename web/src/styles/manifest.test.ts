// @vitest-environment node
// public/manifest.webmanifest: the installed app's identity.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const manifest = JSON.parse(readFileSync(resolve(__dirname, '../../public/manifest.webmanifest'), 'utf8')) as Record<string, unknown>;

describe('web app manifest', () => {
  it.each([
    ['id', '/'],
    ['name', 'Tunebarn · 琴坞'],
    ['short_name', 'Tunebarn'],
    ['description', 'Tunebarn 私人音乐与有声书媒体库'],
    ['start_url', '.'],
    ['scope', '.'],
    ['display', 'standalone'],
    ['display_override', ['standalone', 'fullscreen', 'minimal-ui']],
    ['orientation', 'any'],
    ['background_color', '#17161c'],
    ['theme_color', '#17161c'],
    ['prefer_related_applications', false],
    ['categories', ['music', 'entertainment']],
  ])('%s is %j', (field, value) => {
    expect(manifest[field]).toEqual(value);
  });

  it('lists the two icons for both purposes', () => {
    expect(manifest.icons).toEqual([
      { src: 'favicon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: 'favicon-192.png', sizes: '192x192', type: 'image/png', purpose: 'maskable' },
      { src: 'brand/tunebarn-logo-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
      { src: 'brand/tunebarn-logo-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    ]);
  });

  it('start URL and scope resolve to the app prefix', () => {
    const at = 'https://nas.local/app/tunebarn/manifest.webmanifest';
    expect(new URL(manifest.start_url as string, at).pathname).toBe('/app/tunebarn/');
    expect(new URL(manifest.scope as string, at).pathname).toBe('/app/tunebarn/');
  });
});
