export { attachDelivery, BATCH_SIZE, classifyFailure, ListeningDelivery, type DeliveryApi } from './delivery';
export { useListeningDelivery } from './useListeningDelivery';
