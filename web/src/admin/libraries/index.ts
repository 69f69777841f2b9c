export { LibrariesSettings } from './LibrariesSettings';
