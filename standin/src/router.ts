import type { IncomingMessage, ServerResponse } from 'node:http';
import type { State } from './state.js';

export interface Ctx {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  query: URLSearchParams;
  params: Record<string, string>;
  st: State;
}

export type Handler = (ctx: Ctx) => void | Promise<void>;

interface Route {
  method: string;
  parts: string[];
  handler: Handler;
}

/** Tiny method + path matcher; ":name" segments capture one percent-decoded segment. */
export class Router {
  private routes: Route[] = [];

  add(method: string, pattern: string, handler: Handler): this {
    this.routes.push({ method, parts: pattern.split('/').filter(Boolean), handler });
    return this;
  }
  get(p: string, h: Handler) { return this.add('GET', p, h); }
  post(p: string, h: Handler) { return this.add('POST', p, h); }
  put(p: string, h: Handler) { return this.add('PUT', p, h); }
  patch(p: string, h: Handler) { return this.add('PATCH', p, h); }
  delete(p: string, h: Handler) { return this.add('DELETE', p, h); }

  /** 'none' when no path matches, 'method' when the path exists under another method. */
  match(method: string, pathname: string): { handler: Handler; params: Record<string, string> } | 'none' | 'method' {
    const segs = pathname.split('/').filter(Boolean);
    const m = method === 'HEAD' ? 'GET' : method;
    let pathMatched = false;
    let best: { handler: Handler; params: Record<string, string>; literals: number } | undefined;
    for (const r of this.routes) {
      const params = matchParts(r.parts, segs);
      if (!params) continue;
      pathMatched = true;
      if (r.method !== m) continue;
      // literal segments beat parameters, so /tracks/ids wins over /tracks/:id in any order
      const literals = r.parts.filter((p) => !p.startsWith(':')).length;
      if (!best || literals > best.literals) best = { handler: r.handler, params, literals };
    }
    if (best) return { handler: best.handler, params: best.params };
    return pathMatched ? 'method' : 'none';
  }
}

function matchParts(parts: string[], segs: string[]): Record<string, string> | null {
  if (parts.length !== segs.length) return null;
  const params: Record<string, string> = {};
  for (let i = 0; i < parts.length; i++) {
    const p = parts[i];
    if (p.startsWith(':')) {
      try {
        params[p.slice(1)] = decodeURIComponent(segs[i]);
      } catch {
        return null;
      }
    } else if (p !== segs[i]) return null;
  }
  return params;
}
