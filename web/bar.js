// The bar below the canvas and the keyboard: which keys are the page's
// rather than the program's (those aimed at the bar, the menu, a question or
// a notice, Esc while the menu is open, Tab on the canvas until keys are
// typed there), Esc leaving them for the canvas, and
// the bar on a narrow screen, whose buttons that do not fit move to the top
// of the menu (the menu button then reads "Menu").
import { $ } from './run_state.js';
import { closeMenu, menuIsOpen } from './tables.js';
import { canvas } from './view.js';

const bar = $('bar');
const menu = $('menu');
const menuButton = $('menu-button');
const ask = $('ask');

// The elements where keys are the program's: the canvas and the page itself.
const programTargets = new Set([canvas, document.body, document.documentElement, document, window]);

// Keys typed for the program since the canvas took the focus or was pressed:
// Tab and Shift+Tab are then the program's (they move its fields' focus
// frame); otherwise Tab leaves the canvas for the bar.
let typing = false;
const typedKey = (event) => event.key !== 'Tab' &&
    (event.key.length === 1 || /^(Enter|Backspace|Delete|Insert|Arrow|Home|End|Page)/.test(event.key));
for (const type of ['focus', 'mousedown', 'touchstart']) {
  canvas.addEventListener(type, () => { typing = false; }, { passive: true });
}

// True when the key event belongs to the page, so the program must not see
// it. Keys the page sends to the program itself (Échap, the touch keyboard's
// input element) are dispatched on the window and stay the program's.
export function keyForPage(event) {
  if (!event.isTrusted) return false;
  if (menuIsOpen()) {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeMenu();
      menuButton.focus();
    }
    return true;
  }
  if (!ask.hidden && ask.contains(event.target)) {
    if (event.key === 'Escape') {
      // The first choice of a question is the one that changes nothing.
      event.preventDefault();
      const first = $('ask-buttons').firstChild;
      if (first) first.click();
    }
    return true;
  }
  if (programTargets.has(event.target)) {
    if (event.key === 'Tab') return !typing;
    if (typedKey(event) && !event.ctrlKey && !event.metaKey) typing = true;
    return false;
  }
  if (event.key === 'Escape' && event.target !== $('keys')) {
    event.preventDefault();
    canvas.focus();
  }
  return true;
}

// ---- A narrow screen ----------------------------------------------------------

// The bar's buttons that may move into the menu: all but Échap, the touch
// keyboard's input element and the menu button itself, in their order.
const movable = () => Array.from(bar.children).filter(
    (element) => element !== menuButton && element.id !== 'escape' && element.id !== 'keys');
const moved = [];  // [element, the element it stood before in the bar]
const separator = document.createElement('hr');
separator.className = 'moved';
separator.hidden = true;

const fits = () => bar.scrollWidth <= bar.clientWidth + 0.5;

// Moves the buttons that do not fit into the menu, the last ones first, and
// back once the bar has room again.
export function fitBar() {
  observer.disconnect();  // its own moves are no change to look at
  arrange();
  observer.takeRecords();
  watchBar();
}

function arrange() {
  while (moved.length > 0) {
    const [element, before] = moved.pop();
    bar.insertBefore(element, before);
  }
  separator.hidden = true;
  menuButton.textContent = 'Tables ▾';
  if (fits()) return;
  menuButton.textContent = 'Menu ▾';
  const candidates = movable();
  menu.insertBefore(separator, menu.firstChild);
  while (!fits() && candidates.length > 0) {
    const element = candidates.pop();
    moved.push([element, element.nextSibling]);
    menu.insertBefore(element, menu.firstChild);
    separator.hidden = false;
  }
}

window.addEventListener('resize', fitBar);
// The touch keyboard's input element appears and goes, a button's label
// changes, other parts of the page add buttons to the bar.
const observer = new MutationObserver(() => fitBar());
const watchBar = () => observer.observe(bar, {
  childList: true, subtree: true, characterData: true, attributes: true, attributeFilter: ['hidden'],
});
fitBar();
