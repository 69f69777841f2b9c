import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// Vitest runs without globals, so Testing Library cannot register its own clean-up.
afterEach(() => cleanup());

// findBy/waitFor give up after this long. The default second is too short on a loaded
// two-core machine, where a list rendered in slices can take longer to settle.
configure({ asyncUtilTimeout: 5000 });
