// Helpers for tests of API modules: a scripted fetch that records every call.
import { vi } from 'vitest';

export interface RecordedCall {
  url: string;
  method: string;
  headers: Headers;
  body: unknown;
  init: RequestInit;
}

export type FakeAnswer =
  | Response
  | Error
  | Promise<Response | Error>
  | ((call: RecordedCall) => Response | Promise<Response>);

export function json(body: unknown, status = 200, statusText = ''): Response {
  return new Response(status === 204 ? null : JSON.stringify(body), {
    status,
    statusText,
    headers: { 'Content-Type': 'application/json' },
  });
}

export function textAnswer(body: string, status = 200, type = 'text/plain; charset=utf-8', statusText = ''): Response {
  return new Response(status === 204 ? null : body, { status, statusText, headers: { 'Content-Type': type } });
}

/**
 * Installs a fake global fetch. `route` picks the answer for each call (by URL and method); an
 * Error answer rejects like a failed connection. Honours the abort signal.
 */
export function installFakeFetch(route: (call: RecordedCall) => FakeAnswer) {
  const calls: RecordedCall[] = [];
  const fake = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const call: RecordedCall = {
      url: String(input),
      method: (init.method ?? 'GET').toUpperCase(),
      headers: new Headers(init.headers),
      body: init.body,
      init,
    };
    calls.push(call);
    const signal = init.signal;
    if (signal?.aborted) throw signal.reason;
    const routed = route(call);
    const answer = await (typeof routed === 'function' ? routed(call) : routed);
    if (answer instanceof Error) throw answer;
    return answer;
  });
  vi.stubGlobal('fetch', fake);
  return { calls, fake };
}

/** A fetch answer that never arrives until the request is aborted. */
export function hang(call: RecordedCall): Promise<Response> {
  return new Promise((_, reject) => {
    call.init.signal?.addEventListener('abort', () => reject(call.init.signal?.reason), { once: true });
  });
}
