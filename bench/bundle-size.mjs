// Raw and gzip sizes of the built client (web/dist), against the reference build's single
// 661,780-byte script.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const dist = resolve(dirname(fileURLToPath(import.meta.url)), '../web/dist');
const files = [];
(function walk(dir) {
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) walk(p);
    else if (/\.(js|css|html|webmanifest)$/.test(name)) files.push(p);
  }
})(dist);
let raw = 0, gz = 0;
for (const f of files.sort()) {
  const bytes = readFileSync(f);
  const g = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length; gz += g;
  console.log(`${relative(dist, f).padEnd(40)} ${String(bytes.length).padStart(9)} raw ${String(g).padStart(8)} gzip`);
}
console.log(`${'code total (js, css, html, manifest)'.padEnd(40)} ${String(raw).padStart(9)} raw ${String(gz).padStart(8)} gzip`);
console.log(`gzip total / reference script raw (661780): ${(gz / 661780).toFixed(2)}`);
