// Music player: engine, controls, lyrics. Placeholder exports until the player lands.
import type { ReactNode } from 'react';
import { createElement, Fragment } from 'react';

export function MusicPlayerProvider(props: { children?: ReactNode }) {
  return createElement(Fragment, null, props.children);
}
export function MusicPlayerBar() {
  return null;
}
export function MusicFullPlayer() {
  return null;
}
export function PlaybackSettingsSection() {
  return null;
}
export function LyricsDrawer() {
  return null;
}
