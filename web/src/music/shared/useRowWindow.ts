// Which rows of a long fixed-height list lie in view of whatever scrolls it (the content area on
// wide screens, the page on phones). Only those, and a few either side, are rendered.
import { type RefObject, useEffect, useState } from 'react';
import { rowWindow, type RowWindow, scrollParent, watchScroll } from './windowing';

export function useRowWindow(listRef: RefObject<HTMLElement | null>, count: number, rowHeight: number, visible: number, overscan: number): RowWindow {
  const [view, setView] = useState({ top: 0, height: visible * rowHeight });
  const present = count > 0;

  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const parent = scrollParent(list);
    const target: HTMLElement | Window = parent ?? window;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const listTop = list.getBoundingClientRect().top;
      const parentTop = parent ? parent.getBoundingClientRect().top : 0;
      const height = parent ? parent.clientHeight : window.innerHeight;
      const top = Math.max(0, parentTop - listTop);
      setView((v) => (v.top === top && v.height === height ? v : { top, height }));
    };
    const onScroll = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    const unwatch = watchScroll(target, onScroll);
    return () => {
      unwatch();
      if (frame) cancelAnimationFrame(frame);
    };
    // The list element appears once there is something to list.
  }, [listRef, present]);

  // At most `visible` rows in view, whatever the screen's height.
  return rowWindow(view.top, Math.min(view.height, visible * rowHeight), count, rowHeight, overscan);
}

/** Columns of a card grid at its current width. */
export function useColumns(ref: RefObject<HTMLElement | null>, minWidth: number): number {
  const [columns, setColumns] = useState(1);
  useEffect(() => {
    const el = ref.current;
    if (!el) return;
    const read = () => setColumns(Math.max(1, Math.floor((el.clientWidth + 12) / (minWidth + 12))));
    read();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(read);
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref, minWidth]);
  return columns;
}
