// Keys from the page rather than the keyboard: the bar's "Échap", a tap
// beside the canvas (Esc), and the input element that takes the keys of a
// touch screen's keyboard while the program waits for keys; leaving the page
// then asks first.
import { $, run } from './run_state.js';
import { canvas, stage } from './view.js';

const keys = $('keys');

// A key as the program's own handler on the window takes it.
function sendKey(key, shiftKey = false) {
  window.dispatchEvent(new KeyboardEvent('keydown', { key, shiftKey, cancelable: true }));
}

$('escape').addEventListener('click', () => {
  sendKey('Escape');
  canvas.focus();
});
// A tap beside the canvas is Esc: nothing on a touch screen is a dead end.
stage.addEventListener('touchend', (event) => {
  if (event.target === stage) sendKey('Escape');
});

// While the program waits for keys, an input element takes them, so that a
// touch screen brings up its keyboard; each character typed goes to the
// program as a key, and the element stays empty.
let touchScreen = Boolean(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
window.addEventListener('touchstart', () => { touchScreen = true; }, { capture: true, passive: true });

export function showKeys(wanted) {
  run.keysWanted = wanted;
  keys.hidden = !(wanted && (touchScreen || document.activeElement === keys));
  if (wanted && touchScreen) keys.focus();
  if (!wanted && document.activeElement === keys) canvas.focus();
}

keys.addEventListener('input', (event) => {
  const text = keys.value;
  keys.value = '';
  for (const character of text) sendKey(character);
  if (event.inputType === 'deleteContentBackward') sendKey('Backspace');
});
// Keys typed into the element reach the window's handler as they are; it
// must not see them twice.
keys.addEventListener('keydown', (event) => {
  if (event.isComposing || event.key === 'Unidentified' || event.key === 'Process') return;
  event.stopPropagation();
  event.preventDefault();
  sendKey(event.key, event.shiftKey);
});
window.addEventListener('beforeunload', (event) => {
  // Leaving while a table is typed loses it: the browser asks first.
  if (run.keysWanted && run.running) {
    event.preventDefault();
    event.returnValue = '';
  }
});
