// The library works on the API layer's normalised records.
export type { Track } from '../../api';
