// @ts-check
// The page's sizes, each in one place.

// The page keeps the last KEEP_BYTES of the screen and drops earlier lines.
export const KEEP_BYTES = 64 * 1024 * 1024;
// The screen store's chunks.
export const CHUNK_BYTES = 256 * 1024;
