// One engine on a fake element and a fake server, with the notices and listening events it gave.
import { MusicEngine } from '../engine';
import type { ListeningEvent } from '../listeningEvents';
import type { PlayMode } from '../playModes';
import type { Track } from '../track';
import { FakeAudio } from './fakeAudio';
import { fakeApi, makeTrack } from './fakeApi';

export const tracks = ['a', 'b', 'c', 'd'].map((id) => makeTrack(id));
export const ape = makeTrack('ape1', { extension: 'ape', file_name: 'x.ape', duration_seconds: 300 });

export interface HarnessOptions {
  progress?: Parameters<typeof fakeApi>[1];
  mode?: PlayMode;
  random?: () => number;
  extra?: Track[];
}

export function engineHarness(opts: HarnessOptions = {}) {
  if (opts.mode) localStorage.setItem('tunebarn.play-mode', opts.mode);
  const api = fakeApi([...tracks, ape, ...(opts.extra ?? [])], opts.progress ?? null);
  const audio = new FakeAudio();
  const events: ListeningEvent[] = [];
  const notices: string[] = [];
  let clock = 1_000_000;
  const engine = new MusicEngine({
    api,
    audio: audio as unknown as HTMLAudioElement,
    sink: { record: (e) => events.push(e) },
    notify: (m) => notices.push(m),
    isLocal: () => true,
    random: opts.random,
    now: () => clock,
  });
  engine.attach();
  return { api, audio, engine, events, notices, advance: (ms: number) => (clock += ms) };
}

/** Time updates every quarter second from `from` to `to`, as a playing element sends them. */
export function listen(audio: FakeAudio, from: number, to: number): void {
  for (let t = from; t <= to + 1e-9; t += 0.25) audio.tick(Math.round(t * 100) / 100);
}
