import type { IncomingMessage, ServerResponse } from 'node:http';

export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly code?: string,
  ) {
    super(message);
  }
}

export type Json = unknown;

export function sendJson(res: ServerResponse, status: number, body: Json, headers: Record<string, string> = {}): void {
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    ...headers,
  });
  res.end(res.req?.method === 'HEAD' ? undefined : text);
}

export function sendError(res: ServerResponse, err: HttpError): void {
  const body: Record<string, string> = { error: err.message };
  if (err.code) body.code = err.code;
  sendJson(res, err.status, body);
}

export function sendNoContent(res: ServerResponse): void {
  res.writeHead(204, { 'Cache-Control': 'no-store' });
  res.end();
}

// playlist files of up to 5 MB arrive as JSON text
const MAX_BODY = 8 << 20;

/** Reads a JSON body; an empty body reads as an empty object. */
export async function readJson(req: IncomingMessage): Promise<Record<string, unknown>> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req as AsyncIterable<Buffer>) {
    size += chunk.length;
    if (size > MAX_BODY) throw new HttpError(413, 'request body too large');
    chunks.push(chunk);
  }
  const text = Buffer.concat(chunks).toString('utf8').trim();
  if (!text) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new HttpError(400, 'invalid request body');
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) throw new HttpError(400, 'invalid request body');
  return parsed as Record<string, unknown>;
}

export function bodyText(body: Record<string, unknown>, key: string): string | undefined {
  const v = body[key];
  return typeof v === 'string' ? v : undefined;
}

/** Optional integer from a query parameter: absent → fallback; junk → 400. */
export function queryInt(q: URLSearchParams, key: string, fallback: number, min = 0, max = Number.MAX_SAFE_INTEGER): number {
  const raw = q.get(key);
  if (raw === null || raw.trim() === '') return fallback;
  if (!/^\s*\d+\s*$/.test(raw)) throw new HttpError(400, `invalid ${key}`);
  return Math.min(max, Math.max(min, Number(raw)));
}
