#!/usr/bin/env node
// Draws the brand pictures of the web client into web/public:
//   favicon.ico (16…256 px PNG frames), favicon-192.png, logo.png and
//   brand/tunebarn-logo-512.png (same bytes), the two support pictures.
// The pictures are SVG rendered by Debian's chromium (no network, no fonts
// beyond fonts-noto-cjk), so running it again gives the same files.
//   node scripts/make-brand-assets.mjs [output-dir]
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'web', 'package.json'));
const { chromium } = require('playwright-core');
const QRCode = require('qrcode');

const out = resolve(process.argv[2] ?? join(root, 'web', 'public'));
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--font-render-hinting=none'];

const BG = '#17161c';
const FONT = "'Noto Sans CJK SC', 'Noto Sans SC', sans-serif";

const defs = `
  <linearGradient id="brand" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#ff7a62"/><stop offset="1" stop-color="#e84855"/>
  </linearGradient>
  <radialGradient id="glow" cx="0.22" cy="0.12" r="0.95">
    <stop offset="0" stop-color="#ff8a6e" stop-opacity="0.22"/><stop offset="0.55" stop-color="#ff8a6e" stop-opacity="0"/>
  </radialGradient>
  <radialGradient id="glow2" cx="0.9" cy="0.85" r="0.7">
    <stop offset="0" stop-color="#70d6ff" stop-opacity="0.12"/><stop offset="1" stop-color="#70d6ff" stop-opacity="0"/>
  </radialGradient>`;

/**
 * The mark on a 512 unit square: a barn whose door is a spinning record.
 * `detail` drops grooves and highlights for the small icon sizes.
 */
function mark(detail, loft = true) {
  const grooves = detail
    ? [70, 60, 50, 40].map((r) => `<circle cx="256" cy="318" r="${r}" fill="none" stroke="#ffffff" stroke-opacity="0.09" stroke-width="2.5"/>`).join('')
      + '<path d="M 205 268 A 72 72 0 0 1 256 247" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="7" stroke-linecap="round"/>'
    : '';
  const ridge = detail
    ? '<path d="M 146 210 L 184 150 L 256 122 L 328 150 L 366 210" fill="none" stroke="#ffffff" stroke-opacity="0.28" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'
    : '';
  return `
    <path d="M 256 92 L 352 128 L 404 204 L 404 392 Q 404 416 380 416 L 132 416 Q 108 416 108 392 L 108 204 L 160 128 Z"
      fill="url(#brand)" stroke="url(#brand)" stroke-width="${detail ? 20 : 28}" stroke-linejoin="round"/>
    ${ridge}
    <circle cx="256" cy="318" r="${detail ? 86 : 92}" fill="${BG}"/>
    ${grooves}
    <circle cx="256" cy="318" r="${detail ? 26 : 34}" fill="url(#brand)"/>
    <circle cx="256" cy="318" r="${detail ? 7 : 10}" fill="${BG}"/>
    ${loft ? `<circle cx="256" cy="190" r="${detail ? 17 : 22}" fill="${BG}"/>` : ''}`;
}

/** Full-bleed square (manifest icons are also used as maskable: the mark stays inside the safe zone). */
function logoSvg(size) {
  const detail = size >= 96;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 512 512">
    <defs>${defs}</defs>
    <rect width="512" height="512" fill="${BG}"/>
    <rect width="512" height="512" fill="url(#glow)"/>
    <rect width="512" height="512" fill="url(#glow2)"/>
    <g transform="translate(256 262) scale(0.74) translate(-256 -256)">${mark(detail)}</g>
  </svg>`;
}

/** Rounded tile with transparent corners for the browser tab. */
function faviconSvg(size) {
  const detail = size >= 96;
  const small = size <= 32;
  // Tab icons are tiny: the mark fills more of the tile there.
  const scale = small ? 1.1 : 0.8;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 512 512">
    <defs>${defs}</defs>
    <rect width="512" height="512" rx="${small ? 96 : 116}" fill="${BG}"/>
    <rect width="512" height="512" rx="${small ? 96 : 116}" fill="url(#glow)"/>
    <g transform="translate(256 ${small ? 256 : 262}) scale(${scale}) translate(-256 -254)">${mark(detail, size > 24)}</g>
  </svg>`;
}

function qrSvg(text, x, y, size, { dark = BG, light = '#ffffff' } = {}) {
  const qr = QRCode.create(text, { errorCorrectionLevel: 'H' });
  const n = qr.modules.size;
  const quiet = 3;
  const cell = size / (n + quiet * 2);
  const rects = [];
  const finder = (r, c) => (r < 7 && c < 7) || (r < 7 && c >= n - 7) || (r >= n - 7 && c < 7);
  for (let r = 0; r < n; r += 1) {
    for (let c = 0; c < n; c += 1) {
      if (!qr.modules.get(r, c) || finder(r, c)) continue;
      const px = x + (c + quiet) * cell;
      const py = y + (r + quiet) * cell;
      rects.push(`<rect x="${px.toFixed(2)}" y="${py.toFixed(2)}" width="${(cell + 0.4).toFixed(2)}" height="${(cell + 0.4).toFixed(2)}" rx="${(cell * 0.28).toFixed(2)}"/>`);
    }
  }
  const eye = (r, c) => {
    const px = x + (c + quiet) * cell;
    const py = y + (r + quiet) * cell;
    return `<rect x="${px + cell / 2}" y="${py + cell / 2}" width="${cell * 6}" height="${cell * 6}" rx="${cell * 1.6}" fill="none" stroke="${dark}" stroke-width="${cell}"/>
      <rect x="${px + cell * 2}" y="${py + cell * 2}" width="${cell * 3}" height="${cell * 3}" rx="${cell * 0.9}" fill="url(#brand)"/>`;
  };
  // The centre holds the mark; level H error correction covers it.
  const badge = size * 0.2;
  const bx = x + size / 2 - badge / 2;
  const by = y + size / 2 - badge / 2;
  return `<rect x="${x}" y="${y}" width="${size}" height="${size}" rx="${cell * 3}" fill="${light}"/>
    <g fill="${dark}">${rects.join('')}</g>
    ${eye(0, 0)}${eye(0, n - 7)}${eye(n - 7, 0)}
    <rect x="${bx - cell}" y="${by - cell}" width="${badge + cell * 2}" height="${badge + cell * 2}" rx="${badge * 0.28}" fill="${light}"/>
    <svg x="${bx}" y="${by}" width="${badge}" height="${badge}" viewBox="0 0 512 512">
      <rect width="512" height="512" rx="116" fill="${BG}"/>
      <g transform="translate(256 262) scale(0.8) translate(-256 -256)">${mark(true)}</g>
    </svg>`;
}

function appreciationSvg() {
  const W = 1280;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${W}" viewBox="0 0 ${W} ${W}">
    <defs>${defs}</defs>
    <rect width="${W}" height="${W}" fill="#f7f3ef"/>
    <rect width="${W}" height="300" fill="url(#brand)"/>
    <circle cx="1180" cy="40" r="220" fill="#ffffff" fill-opacity="0.08"/>
    <circle cx="80" cy="300" r="140" fill="#ffffff" fill-opacity="0.06"/>
    <text x="${W / 2}" y="150" text-anchor="middle" font-family="${FONT}" font-size="76" font-weight="800" fill="#fffaf7">感谢支持 Tunebarn</text>
    <text x="${W / 2}" y="226" text-anchor="middle" font-family="${FONT}" font-size="38" font-weight="500" fill="#fffaf7" fill-opacity="0.88">琴坞 · 私人音乐与有声书媒体库</text>
    <rect x="290" y="340" width="700" height="700" rx="56" fill="#ffffff" stroke="#2d273224" stroke-width="2"/>
    ${qrSvg('Tunebarn（琴坞）：感谢你的支持！', 330, 380, 620)}
    <text x="${W / 2}" y="1130" text-anchor="middle" font-family="${FONT}" font-size="42" font-weight="700" fill="#29242e">扫码赞赏，支持琴坞持续更新</text>
    <text x="${W / 2}" y="1196" text-anchor="middle" font-family="${FONT}" font-size="30" fill="#655e6b">每一份心意都会变成新的功能与更好的体验</text>
  </svg>`;
}

function qqGroupSvg() {
  const W = 1284;
  const H = 2283;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}">
    <defs>${defs}
      <linearGradient id="fade" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="#24232e"/><stop offset="1" stop-color="${BG}"/>
      </linearGradient>
    </defs>
    <rect width="${W}" height="${H}" fill="url(#fade)"/>
    <rect width="${W}" height="${H}" fill="url(#glow)"/>
    <rect width="${W}" height="${H}" fill="url(#glow2)"/>
    <svg x="${W / 2 - 120}" y="200" width="240" height="240" viewBox="0 0 512 512">
      <rect width="512" height="512" rx="116" fill="#24232e"/>
      <g transform="translate(256 262) scale(0.8) translate(-256 -256)">${mark(true)}</g>
    </svg>
    <text x="${W / 2}" y="580" text-anchor="middle" font-family="${FONT}" font-size="92" font-weight="800" fill="#f8f5ef">Tunebarn 琴坞</text>
    <text x="${W / 2}" y="670" text-anchor="middle" font-family="${FONT}" font-size="46" font-weight="500" fill="#b8b2c6">用户交流 QQ 群</text>
    <rect x="172" y="780" width="940" height="1060" rx="64" fill="#ffffff"/>
    ${qrSvg('Tunebarn（琴坞）用户交流 QQ 群', 222, 830, 840)}
    <text x="${W / 2}" y="1750" text-anchor="middle" font-family="${FONT}" font-size="44" font-weight="700" fill="#29242e">打开 QQ 扫一扫，加入群聊</text>
    <rect x="${W / 2 - 260}" y="1940" width="520" height="96" rx="48" fill="url(#brand)"/>
    <text x="${W / 2}" y="2002" text-anchor="middle" font-family="${FONT}" font-size="40" font-weight="800" fill="#fffaf7">反馈 · 交流 · 新版本</text>
    <text x="${W / 2}" y="2160" text-anchor="middle" font-family="${FONT}" font-size="30" fill="#8e879c">二维码如已过期，请在「关于」页面获取最新群信息</text>
  </svg>`;
}

async function render(browser, svg, width, height, type, transparent) {
  const page = await browser.newPage({ viewport: { width, height }, deviceScaleFactor: 1 });
  await page.setContent(`<!doctype html><html><head><meta charset="utf-8"><style>html,body{margin:0;background:transparent}svg{display:block}</style></head><body>${svg}</body></html>`);
  await page.evaluate(() => document.fonts.ready);
  const bytes = await page.screenshot({ type, omitBackground: transparent, quality: type === 'jpeg' ? 90 : undefined, clip: { x: 0, y: 0, width, height } });
  await page.close();
  return bytes;
}

/** An icon file holding PNG-coded images (Windows Vista and later read these). */
function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const e = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, e);
    header.writeUInt8(size >= 256 ? 0 : size, e + 1);
    header.writeUInt8(0, e + 2);
    header.writeUInt8(0, e + 3);
    header.writeUInt16LE(1, e + 4);
    header.writeUInt16LE(32, e + 6);
    header.writeUInt32LE(png.length, e + 8);
    header.writeUInt32LE(offset, e + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map((i) => i.png)]);
}

function write(rel, bytes) {
  const file = join(out, rel);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, bytes);
  console.log(`${rel}  ${bytes.length} bytes`);
}

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium', args: CHROMIUM_ARGS });
try {
  const logo = await render(browser, logoSvg(512), 512, 512, 'png', false);
  write('logo.png', logo);
  write('brand/tunebarn-logo-512.png', logo);
  write('favicon-192.png', await render(browser, logoSvg(192), 192, 192, 'png', false));

  const frames = [];
  for (const size of [16, 24, 32, 48, 64, 128, 256]) {
    frames.push({ size, png: await render(browser, faviconSvg(size), size, size, 'png', true) });
  }
  write('favicon.ico', ico(frames));

  const tip = await render(browser, appreciationSvg(), 1280, 1280, 'jpeg', false);
  write('support/tunebarn-appreciation-code.jpg', tip);
  write('support/1b21b39164d4ad6ee94e35db23cf51f7.jpg', tip);
  // A PNG picture under a .jpg name: the About page and the gateway expect this name.
  write('support/tunebarn-qq-group.jpg', await render(browser, qqGroupSvg(), 1284, 2283, 'png', false));
} finally {
  await browser.close();
}
