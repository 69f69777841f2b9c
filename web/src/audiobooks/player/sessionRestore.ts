// The book to bring back after a reload, and where in it: this browser's session or the server's
// progress, whichever is newer.
import type { ApiClient, BookDetail, BookProgress } from '../../api';
import type { BookSession } from '../bookStorage';
import { chapterAt } from '../geometry';

export type RestoreApi = Pick<ApiClient, 'listContinueAudiobooks' | 'getAudiobook' | 'getAudiobookProgress'>;

export interface RestorePoint {
  detail: BookDetail;
  index: number;
  /** Position in the chapter's file; none when the saved track is not in the book any more. */
  startMs?: number;
  speed?: number;
}

/** The chapter and file position to restore in `detail`, or null when the book has no chapters. */
export function restorePoint(session: Partial<BookSession> | null, detail: BookDetail, progress: BookProgress): Omit<RestorePoint, 'detail' | 'speed'> | null {
  const bookId = detail.book.id;
  const local =
    session && session.bookId === bookId && typeof session.trackId === 'string' && typeof session.trackPositionMs === 'number' && session.savedAt
      ? session
      : null;
  const serverTime = Date.parse(progress.updated_at);
  const localWins = local !== null && (!Number.isFinite(serverTime) || Date.parse(local.savedAt!) > serverTime);
  const trackId = localWins ? local!.trackId! : progress.current_track_id;
  const positionMs = localWins ? local!.trackPositionMs! : progress.position_ms;
  const index = chapterAt(detail.chapters, trackId, positionMs);
  if (!detail.chapters[index]) return null;
  const known = detail.chapters.some((c) => c.track_id === trackId);
  return known ? { index, startMs: positionMs } : { index };
}

/**
 * Reads what to restore: the session's book, else the first book to continue. Answers null when
 * there is none or `yielded()` says the user started something meanwhile; throws when the book
 * cannot be read.
 */
export async function findRestorePoint(api: RestoreApi, session: Partial<BookSession> | null, yielded: () => boolean): Promise<RestorePoint | null> {
  let continueList: Awaited<ReturnType<RestoreApi['listContinueAudiobooks']>> = [];
  try {
    continueList = await api.listContinueAudiobooks();
  } catch {
    continueList = [];
  }
  const bookId = session?.bookId || continueList[0]?.book.id;
  if (!bookId || yielded()) return null;
  const [detail, progress] = await Promise.all([api.getAudiobook(bookId), api.getAudiobookProgress(bookId)]);
  if (yielded()) return null;
  const point = restorePoint(session, detail, progress);
  return point ? { detail, ...point, speed: session?.playbackRate } : null;
}
