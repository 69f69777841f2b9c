export interface LyricWord {
  text: string;
  startTime: number;
  endTime: number;
}

export interface LyricLine {
  id: string;
  /** Seconds on the track timeline; absent for an untimed line. */
  time?: number;
  endTime?: number;
  text: string;
  words?: LyricWord[];
  secondaryText?: string;
}
