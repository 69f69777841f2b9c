// Server-sent events benchmark: serves an event stream (one event per second per stream, carrying
// its send time) and opens N streams against BASE, reporting delivery latency percentiles.
// usage: node sse.mjs --serve PORT            (upstream only, runs until killed)
//        node sse.mjs --client BASE --streams N --seconds S
import http from 'node:http';
import { performance } from 'node:perf_hooks';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1] && !all[i + 1].startsWith('--') ? all[i + 1] : true]);
  return acc;
}, []));
const now = () => performance.timeOrigin + performance.now();

if (args.serve) {
  const streams = new Set();
  http.createServer((req, res) => {
    if (!req.url.startsWith('/api/v1/events')) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'content-type': 'text/event-stream', 'cache-control': 'no-cache' });
    res.write(': hello\n\n');
    streams.add(res);
    req.on('close', () => streams.delete(res));
  }).listen(Number(args.serve), '127.0.0.1');
  // Spread sends over the second so that 1,000 streams do not all fire in the same tick.
  setInterval(() => {
    const list = [...streams];
    list.forEach((res, i) => setTimeout(() => res.write(`data: ${now()}\n\n`), (i * 1000) / Math.max(1, list.length)));
  }, 1000);
} else {
  const base = args.client;
  const n = Number(args.streams ?? 1000);
  const seconds = Number(args.seconds ?? 10);
  const agent = new http.Agent({ keepAlive: true, maxSockets: Infinity });
  const samples = [];
  let open = 0;
  const reqs = [];
  for (let i = 0; i < n; i++) {
    const req = http.get(`${base}/api/v1/events?i=${i}`, { agent }, (res) => {
      open++;
      let buf = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => {
        const t = now();
        buf += chunk;
        let idx;
        while ((idx = buf.indexOf('\n\n')) >= 0) {
          const ev = buf.slice(0, idx);
          buf = buf.slice(idx + 2);
          const m = /^data: (.*)$/m.exec(ev);
          if (m) samples.push(t - Number(m[1]));
        }
      });
      res.on('error', () => {});
    });
    req.on('error', () => {});
    reqs.push(req);
  }
  setTimeout(() => {
    for (const r of reqs) r.destroy();
    samples.sort((a, b) => a - b);
    const pick = (q) => samples.length ? samples[Math.min(samples.length - 1, Math.floor(q * samples.length))] : NaN;
    console.log(JSON.stringify({ open, events: samples.length, p50: pick(0.5), p99: pick(0.99) }));
    process.exit(0);
  }, seconds * 1000);
}
