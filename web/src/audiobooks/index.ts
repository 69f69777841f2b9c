// Audiobooks: bookshelf, audiobook player and its screens.
export { AudiobookContent } from './AudiobookContent';
