/** Most identifiers in one track-list request. */
export const MAX_IDS_PER_REQUEST = 200;
/** Longest path plus query of one track-list request. */
export const MAX_REQUEST_TARGET_LENGTH = 6000;
/** Identifiers per chunk and default parallel workers of mapIdChunks. */
export const ID_CHUNK_SIZE = 200;
export const DEFAULT_CHUNK_WORKERS = 4;

const ENCODED_COMMA_LENGTH = '%2C'.length;

function basePath(base: string): string {
  try {
    return new URL(base).pathname.replace(/\/+$/, '');
  } catch {
    return '';
  }
}

// Characters that form encoding leaves as they are.
const FORM_SAFE = /^[A-Za-z0-9*._-]*$/;

function formEncodedLength(text: string): number {
  if (FORM_SAFE.test(text)) return text.length;
  return new URLSearchParams({ x: text }).toString().length - 2;
}

/**
 * Splits identifiers into batches whose `?ids=a,b,c` request stays within the count and length
 * limits. A single identifier longer than the limit still forms a batch of its own.
 */
export function splitIdBatches(ids: readonly string[], base: string): string[][] {
  const prefixLength = `${basePath(base)}/api/v1/tracks?`.length;
  const batches: string[][] = [];
  let batch: string[] = [];
  let queryLength = 0;
  for (const id of ids) {
    const idLength = formEncodedLength(id);
    const nextLength = batch.length === 0 ? 'ids='.length + idLength : queryLength + ENCODED_COMMA_LENGTH + idLength;
    if (
      batch.length > 0 &&
      (batch.length + 1 > MAX_IDS_PER_REQUEST || prefixLength + nextLength > MAX_REQUEST_TARGET_LENGTH)
    ) {
      batches.push(batch);
      batch = [id];
      queryLength = 'ids='.length + idLength;
    } else {
      batch.push(id);
      queryLength = nextLength;
    }
  }
  if (batch.length > 0) batches.push(batch);
  return batches;
}

/**
 * Runs `worker` over chunks of 200 identifiers with at most `workers` chunks in flight and
 * answers the flattened results in chunk order. One failing chunk fails the call.
 */
export async function mapIdChunks<R>(
  ids: readonly string[],
  worker: (chunk: string[]) => Promise<readonly R[]> | readonly R[],
  workers: number = DEFAULT_CHUNK_WORKERS,
): Promise<R[]> {
  const chunks: string[][] = [];
  for (let i = 0; i < ids.length; i += ID_CHUNK_SIZE) chunks.push(ids.slice(i, i + ID_CHUNK_SIZE));
  if (chunks.length === 0) return [];
  const results: Array<readonly R[]> = new Array(chunks.length);
  let next = 0;
  let failed = false;
  const run = async () => {
    while (!failed && next < chunks.length) {
      const index = next++;
      try {
        results[index] = await worker(chunks[index]);
      } catch (error) {
        failed = true;
        throw error;
      }
    }
  };
  const count = Math.min(Math.max(1, Math.floor(workers) || 1), chunks.length);
  await Promise.all(Array.from({ length: count }, run));
  return results.flat() as R[];
}
