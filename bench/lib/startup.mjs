// Measures the time from spawning the gateway to its first answer on the Unix socket.
// usage: node startup.mjs GATEWAY SOCKET UPSTREAM_URL RUNS
import { spawn } from 'node:child_process';
import http from 'node:http';
import { performance } from 'node:perf_hooks';

const [gateway, socket, upstream, runsText] = process.argv.slice(2);
const probe = () => new Promise((resolve) => {
  const req = http.get({ socketPath: socket, path: '/app/tunebarn/' }, (res) => { res.resume(); resolve(res.statusCode === 200); });
  req.on('error', () => resolve(false));
});
const times = [];
for (let r = 0; r < Number(runsText ?? 5); r++) {
  const t0 = performance.now();
  const child = spawn(gateway, [], { env: { ...process.env, FNOS_SOCKET_PATH: socket, FNOS_UPSTREAM_URL: upstream }, stdio: 'ignore' });
  while (!(await probe())) await new Promise((r2) => setTimeout(r2, 0.5));
  times.push(performance.now() - t0);
  child.kill('SIGTERM');
  await new Promise((r2) => child.on('exit', r2));
}
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(2));
