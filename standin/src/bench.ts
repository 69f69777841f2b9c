// Prints how long typical requests take against a large catalogue: `tsx standin/src/bench.ts [tracks]`.
import { Standin } from './server.js';

async function main(): Promise<void> {
const tracks = Number(process.argv[2] ?? 100_000);
const t0 = performance.now();
const s = new Standin({ tracks, accounts: 'admin' });
const built = performance.now() - t0;
const { port } = await s.listen(0, '127.0.0.1');
const base = `http://127.0.0.1:${port}`;
const login = await (await fetch(`${base}/api/v1/auth/login`, { method: 'POST', body: JSON.stringify({ username: 'admin', password: 'admin123' }) })).json();
const headers = { 'X-Tunebarn-Token': `Bearer ${login.token}` };

const time = async (label: string, path: string, runs = 5): Promise<void> => {
  const ms: number[] = [];
  let bytes = 0;
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    const res = await fetch(base + path, { headers });
    bytes = (await res.arrayBuffer()).byteLength;
    ms.push(performance.now() - start);
  }
  ms.sort((a, b) => a - b);
  console.log(`${label.padEnd(28)} fastest ${ms[0].toFixed(1).padStart(8)} ms  median ${ms[Math.floor(runs / 2)].toFixed(1).padStart(8)} ms  slowest ${ms[runs - 1].toFixed(1).padStart(8)} ms  ${bytes} bytes`);
};

console.log(`catalogue of ${tracks} tracks built in ${built.toFixed(0)} ms`);
await time('page 1 by title', '/api/v1/tracks?limit=100&offset=0&sort=title&order=asc');
await time('deep page by artist', `/api/v1/tracks?limit=100&offset=${Math.floor(tracks / 2)}&sort=artist&order=asc`);
await time('page by size desc', '/api/v1/tracks?limit=100&sort=size&order=desc');
await time('search "river"', '/api/v1/tracks?limit=100&query=river');
await time('initials by title', '/api/v1/tracks/initials?sort=title&order=asc');
await time('all ids by title', '/api/v1/tracks/ids?sort=title&order=asc');
await time('statistics', '/api/v1/tracks/stats');
await time('lyrics search', '/api/v1/lyrics/search?query=river', 3);
await time('stream whole WAV', '/api/v1/tracks/trk-000001/stream?start_ms=0', 5);
await s.close();
}

void main();
