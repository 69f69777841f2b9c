// Sorts the catalogue's groups off the page's thread. The labels arrive in slices; every request
// sends its last slice, so none is left half gathered.
import { type GroupRequest, orderGroups } from './grouping';

const scope = self as unknown as { onmessage: ((e: MessageEvent<GroupRequest>) => void) | null; postMessage(message: unknown, transfer: Transferable[]): void };

const gathering = new Map<number, string[][]>();

scope.onmessage = (e) => {
  const { id, labels, last } = e.data;
  const slices = gathering.get(id) ?? [];
  slices.push(labels);
  if (!last) {
    gathering.set(id, slices);
    return;
  }
  gathering.delete(id);
  const { names, order, starts } = orderGroups(slices.length === 1 ? slices[0] : slices.flat());
  scope.postMessage({ id, names, order, starts }, [order.buffer, starts.buffer]);
};
