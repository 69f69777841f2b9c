export { DiscoveryView } from './DiscoveryView';
