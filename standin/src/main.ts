import { parseArgs } from 'node:util';
import { freshen } from './libadmin.js';
import { Standin } from './server.js';

function int(name: string, raw: string | undefined, fallback: number, min: number, max: number): number {
  if (raw === undefined) return fallback;
  const n = Number(raw);
  if (!Number.isInteger(n) || n < min || n > max) {
    console.error(`standin: --${name} must be an integer from ${min} to ${max}, got "${raw}"`);
    process.exit(2);
  }
  return n;
}

const { values } = parseArgs({
  options: {
    port: { type: 'string' },
    host: { type: 'string', default: '127.0.0.1' },
    tracks: { type: 'string' },
    seed: { type: 'string' },
    accounts: { type: 'string', default: 'none' },
    // no library configured: a newcomer walks the first-run guide
    fresh: { type: 'boolean', default: false },
  },
});

if (values.accounts !== 'none' && values.accounts !== 'admin') {
  console.error(`standin: --accounts must be "none" or "admin", got "${values.accounts}"`);
  process.exit(2);
}

const standin = new Standin({
  tracks: int('tracks', values.tracks, 300, 0, 1_000_000),
  seed: int('seed', values.seed, 1, 0, 2 ** 31),
  accounts: values.accounts,
});
if (values.fresh) freshen(standin.st);
const port = int('port', values.port, 39217, 0, 65535);

standin
  .listen(port, values.host!)
  .then((addr) => {
    console.log(`standin: development stand-in listening on http://${addr.address}:${addr.port} (${standin.options.tracks} tracks, seed ${standin.options.seed}, accounts ${standin.options.accounts}${values.fresh ? ', no library' : ''})`);
  })
  .catch((err: Error) => {
    console.error(`standin: listen on ${values.host}:${port}: ${err.message}`);
    process.exit(1);
  });

let stopping = false;
for (const sig of ['SIGINT', 'SIGTERM'] as const) {
  process.on(sig, () => {
    if (stopping) return;
    stopping = true;
    standin.close().then(() => process.exit(0));
    setTimeout(() => process.exit(0), 2000).unref();
  });
}
