// Shelf cards: series grouped into one work, standalone books as their own; the continue overlay.
import { type BookEntry, type ContinueEntry, normalizeContinueEntry } from '../api';

export type WorkItem =
  | { kind: 'series'; key: string; series: BookEntry['series'][number]; seasons: BookEntry[] }
  | { kind: 'book'; key: string; entry: BookEntry };

const collator = new Intl.Collator('zh-CN', { numeric: true });

export function compareTitles(a: string, b: string): number {
  return collator.compare(a, b);
}

export function workTitle(item: WorkItem): string {
  return item.kind === 'series' ? item.series.title : item.entry.book.title;
}

/** The book a card stands for: the first season of a series. */
export function workLead(item: WorkItem): BookEntry {
  return item.kind === 'series' ? item.seasons[0] : item.entry;
}

export function buildWorks(entries: readonly BookEntry[]): WorkItem[] {
  const groups = new Map<string, { series: BookEntry['series'][number]; seasons: BookEntry[] }>();
  const items: WorkItem[] = [];
  for (const entry of entries) {
    const series = entry.series[0];
    if (!series || !series.id) {
      items.push({ kind: 'book', key: `book:${entry.book.id}`, entry });
      continue;
    }
    const group = groups.get(series.id);
    if (group) group.seasons.push(entry);
    else groups.set(series.id, { series, seasons: [entry] });
  }
  for (const [id, group] of groups) {
    group.seasons.sort((a, b) => a.series[0].series_index - b.series[0].series_index || compareTitles(a.book.title, b.book.title));
    items.push({ kind: 'series', key: `series:${id}`, series: group.series, seasons: group.seasons });
  }
  return items.sort((a, b) => compareTitles(workTitle(a), workTitle(b)));
}

/** Server entries, each replaced by this browser's copy when that is at least as new. */
export function mergeContinue(server: readonly ContinueEntry[], overlay: Record<string, unknown>): ContinueEntry[] {
  return server.map((entry) => {
    const raw = overlay[entry.book.id];
    if (!raw) return entry;
    const local = normalizeContinueEntry(raw);
    if (local.book.id !== entry.book.id) return entry;
    const serverTime = Date.parse(entry.progress.updated_at);
    const localTime = Date.parse(local.progress.updated_at);
    if (!Number.isFinite(serverTime) || (Number.isFinite(localTime) && localTime >= serverTime)) return local;
    return entry;
  });
}

export function seasonLabel(entry: BookEntry): string {
  const index = entry.series[0]?.series_index ?? 0;
  return index > 0 ? `第 ${index} 季 / 卷` : '';
}

export { formatDuration as clock } from '../music/shared/format';
