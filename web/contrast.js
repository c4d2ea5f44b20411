// The projector palette of the page ("Contraste renforcé" on the program's
// fifth tab), kept in the browser: read once as the program starts, stored
// again each time the tab changes it. Without storage it is off and not kept.
const key = 'fitwright.contraste-renforce';

// True when the palette was chosen on an earlier visit.
export function contrastAtStart() {
  try {
    return window.localStorage.getItem(key) === 'oui';
  } catch (e) {
    return false;
  }
}

// Keeps the choice for the next visits.
export function keepContrast(on) {
  try {
    window.localStorage.setItem(key, on ? 'oui' : 'non');
  } catch (e) {
    // A browser that keeps nothing: the choice lasts for this visit.
  }
}
