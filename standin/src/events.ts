import type { ServerResponse } from 'node:http';

/** Who opened a stream: its account and the session its token belongs to. */
export interface StreamOwner {
  userId: string;
  session: string;
}

/** Fan-out of library events to every open event stream. */
export class EventHub {
  private clients = new Map<ServerResponse, StreamOwner | undefined>();
  private nextId = 1;
  private heartbeat: NodeJS.Timeout;

  constructor() {
    // a comment line keeps proxies from closing an idle stream
    this.heartbeat = setInterval(() => this.write(': keep-alive\n\n'), 15_000);
    this.heartbeat.unref();
  }

  get size(): number {
    return this.clients.size;
  }

  attach(res: ServerResponse, owner?: StreamOwner): void {
    res.writeHead(200, {
      'Content-Type': 'text/event-stream; charset=utf-8',
      'Cache-Control': 'no-store',
      Connection: 'keep-alive',
      'X-Accel-Buffering': 'no',
    });
    res.write('retry: 3000\n: connected\n\n');
    this.clients.set(res, owner);
    res.on('close', () => this.clients.delete(res));
  }

  emit(event: string, data: unknown): number {
    const id = this.nextId++;
    this.write(`id: ${id}\nevent: ${event}\ndata: ${JSON.stringify(data)}\n\n`);
    return this.clients.size;
  }

  /** Ends the streams a revoked session or account opened, as a real server would. */
  endWhere(ended: (owner: StreamOwner) => boolean): number {
    let n = 0;
    for (const [c, owner] of this.clients) {
      if (!owner || !ended(owner)) continue;
      this.clients.delete(c);
      c.end();
      n += 1;
    }
    return n;
  }

  private write(text: string): void {
    for (const c of this.clients.keys()) c.write(text);
  }

  close(): void {
    clearInterval(this.heartbeat);
    for (const c of this.clients.keys()) c.end();
    this.clients.clear();
  }
}
