// A new deploy reaching an open page: the service worker is registered, a
// new one found installed beside the one in use is offered ("Nouvelle
// version disponible — Recharger"); the button asks it to take over, and
// every tab of the page reloads once it has (after storing its pending
// writes). An open page looks for a new deploy when it is shown again and
// every half hour.
import { $, web } from './run_state.js';

const offer = $('update');
const reloadButton = $('update-reload');
const checkEveryMs = 30 * 60 * 1000;

let waiting = null;  // the new worker offered
function offerUpdate(worker) {
  // A first visit has no worker in use: the new one simply serves the next.
  if (!worker || !navigator.serviceWorker.controller) return;
  waiting = worker;
  offer.hidden = false;
}

reloadButton.addEventListener('click', () => {
  reloadButton.disabled = true;
  if (waiting) waiting.postMessage({ kind: 'take-over' });
});

export function watchForUpdates() {
  if (!('serviceWorker' in navigator)) return;
  const hadController = Boolean(navigator.serviceWorker.controller);
  let reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', async () => {
    if (!hadController || reloading) return;
    reloading = true;
    offer.hidden = true;
    const module = window.Module && window.Module.fwWeb ? web() : null;
    if (module && module.dirty()) await module.persist();
    window.location.reload();
  });
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
    if (registration.waiting) offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') offerUpdate(worker);
      });
    });
    const check = () => registration.update().catch(() => {});
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') check();
    });
    setInterval(check, checkEveryMs);
  }).catch(() => {});
}
