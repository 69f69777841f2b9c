// The heart in the player bar and the full player's header.
import type { PlayerExtensions } from '../player';
import { BarFavoriteButton, FavoriteButton } from './FavoriteButton';

export const collectionsPlayerExtensions: PlayerExtensions = {
  FullPlayerActions: FavoriteButton,
  BarActions: BarFavoriteButton,
};
