import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './frame/App';
import './styles/index.css';

document.documentElement.dataset.webRevision = '20260812-playlist-import';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

if (typeof window !== 'undefined' && 'serviceWorker' in navigator && window.location.protocol.startsWith('http')) {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('/app/tunebarn/sw.js'.replace(/\/{2,}/g, '/')).catch(() => {
      // the client works without offline fallback
    });
  });
}
