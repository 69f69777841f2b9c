export { DiscoverySettingsCard } from './DiscoverySettingsCard';
