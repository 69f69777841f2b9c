// Controls of features built apart from the player (favourites, casting) plug in here: the frame
// wraps the signed-in shell in a provider once those features exist.
import { createContext, useContext, type ComponentType } from 'react';
import type { Track } from './track';

export interface PlayerExtensions {
  /** Buttons in the full player's header for the current track (casting, favourite). */
  FullPlayerActions?: ComponentType<{ track: Track | null }>;
  /** Buttons beside the player bar's track (favourite). */
  BarActions?: ComponentType<{ track: Track | null }>;
  /** Buttons in the queue pane's header while the queue is not empty (send the queue to a device). */
  QueueActions?: ComponentType<{ trackIds: readonly string[] }>;
}

export const PlayerExtensionsContext = createContext<PlayerExtensions>({});

export function usePlayerExtensions(): PlayerExtensions {
  return useContext(PlayerExtensionsContext);
}
