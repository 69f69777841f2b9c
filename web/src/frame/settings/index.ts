export { GeneralSettingsSection } from './GeneralSettingsSection';
export { SettingsRow } from './SettingsRow';
