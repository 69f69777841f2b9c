export { saveSettingsPatch, useSettingsRecord, type SettingsPatch } from './useSettingsRecord';
