// Sorts the catalogue's groups off the page's thread.
import { orderGroups } from './grouping';

interface Request {
  id: number;
  labels: string[];
}

const scope = self as unknown as { onmessage: ((e: MessageEvent<Request>) => void) | null; postMessage(message: unknown, transfer: Transferable[]): void };

scope.onmessage = (e) => {
  const { names, order, starts } = orderGroups(e.data.labels);
  scope.postMessage({ id: e.data.id, names, order, starts }, [order.buffer, starts.buffer]);
};
