// One delivery per API client: flushes the signed-in user's listening outbox on sign-in, on going
// online, every 30 s, and as the page is hidden or unloaded.
import { useEffect, useState } from 'react';
import { attachDelivery, type DeliveryApi, ListeningDelivery } from './delivery';

export function useListeningDelivery(api: DeliveryApi, userKey: string): ListeningDelivery {
  const [delivery, setDelivery] = useState(() => new ListeningDelivery(api));
  if (delivery.api !== api) setDelivery(new ListeningDelivery(api));

  useEffect(() => {
    const detach = attachDelivery(delivery);
    return () => {
      detach();
      delivery.setUser('');
    };
  }, [delivery]);

  useEffect(() => {
    delivery.setUser(userKey);
  }, [delivery, userKey]);

  return delivery;
}
