export { UsersSettings } from './UsersSettings';
