import { Standin } from './server.js';
import type { StateOptions } from './state.js';

/** Starts a stand-in on an ephemeral port for a test file. */
export async function startStandin(opts: Partial<StateOptions> = {}) {
  const s = new Standin(opts);
  const addr = await s.listen(0, '127.0.0.1');
  const base = `http://127.0.0.1:${addr.port}`;
  const call = async (method: string, path: string, init: { token?: string; body?: unknown; headers?: Record<string, string> } = {}) => {
    const headers: Record<string, string> = { ...init.headers };
    if (init.token) headers['X-Tunebarn-Token'] = `Bearer ${init.token}`;
    if (init.body !== undefined) headers['Content-Type'] = 'application/json';
    const res = await fetch(base + path, { method, headers, body: init.body === undefined ? undefined : typeof init.body === 'string' ? init.body : JSON.stringify(init.body) });
    const type = res.headers.get('content-type') ?? '';
    const json = type.includes('application/json') ? await res.json() : undefined;
    return { status: res.status, json: json as any, res };
  };
  const login = async (username = 'admin', password = 'admin123'): Promise<string> => {
    const r = await call('POST', '/api/v1/auth/login', { body: { username, password } });
    return r.json.token ?? r.json.access_token;
  };
  return { standin: s, base, call, login, close: () => s.close() };
}
