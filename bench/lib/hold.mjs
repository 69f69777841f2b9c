// Opens N connections to BASE, each making one keep-alive request (or opening an event stream),
// then holds them open until stdin closes or SECONDS pass. Prints "ready" once all are established.
// usage: node hold.mjs --base URL --path /p --count N --seconds S
import net from 'node:net';

const args = Object.fromEntries(process.argv.slice(2).reduce((acc, a, i, all) => {
  if (a.startsWith('--')) acc.push([a.slice(2), all[i + 1]]);
  return acc;
}, []));
const url = new URL(args.base);
const count = Number(args.count ?? 1000);
let ready = 0;
const sockets = [];
for (let i = 0; i < count; i++) {
  const s = net.connect(Number(url.port), url.hostname, () => {
    s.write(`GET ${args.path} HTTP/1.1\r\nHost: ${url.host}\r\n\r\n`);
  });
  let got = false;
  s.on('data', () => { if (!got) { got = true; if (++ready === count) console.log('ready'); } });
  s.on('error', () => {});
  sockets.push(s);
}
setTimeout(() => { sockets.forEach((s) => s.destroy()); process.exit(0); }, Number(args.seconds ?? 30) * 1000);
