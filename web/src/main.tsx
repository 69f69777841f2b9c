import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

document.documentElement.dataset.webRevision = '20260812-playlist-import';
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <main>Tunebarn｜琴坞</main>
  </StrictMode>,
);
