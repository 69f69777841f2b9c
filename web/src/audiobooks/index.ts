// Audiobooks: bookshelf, audiobook player and its screens.
export { AudiobookContent } from './AudiobookContent';
export { AudiobookPlayerProvider } from './AudiobookPlayerProvider';
export { AudiobookPlayerBar } from './PlayerBar';
