import { afterEach } from 'vitest';

// Files of pure logic run without a page (`// @vitest-environment node`): they skip jsdom's
// start-up, and here the DOM helpers, whose import is most of what a small file costs.
if (typeof document !== 'undefined') {
  await import('@testing-library/jest-dom/vitest');
  const { cleanup, configure } = await import('@testing-library/react');

  // Vitest runs without globals, so Testing Library cannot register its own clean-up.
  afterEach(() => cleanup());

  // findBy/waitFor give up after this long. The default second is too short on a loaded
  // two-core machine, where a list rendered in slices can take longer to settle.
  configure({ asyncUtilTimeout: 5000 });

  // jsdom has <dialog> without its modal methods. Enough of them to open and close one; focus,
  // Tab and the inert page behind are the browser's and are checked in the browser tests.
  if (typeof HTMLDialogElement !== 'undefined' && !HTMLDialogElement.prototype.showModal) {
    HTMLDialogElement.prototype.showModal = function showModal(this: HTMLDialogElement) {
      this.setAttribute('open', '');
    };
    HTMLDialogElement.prototype.close = function close(this: HTMLDialogElement) {
      if (!this.hasAttribute('open')) return;
      this.removeAttribute('open');
      this.dispatchEvent(new Event('close'));
    };
  }
}
