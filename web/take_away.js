// The values of the screen to take away, in the page: the text line under the
// canvas (a polite live region, the same words as the saved text's summary),
// the bar's buttons "Enregistrer l'image" (the program's 640 x 480 picture as
// a PNG download), "Copier les valeurs" (the report text, through the
// clipboard API) and "Imprimer" (the picture and the values on one page), and
// F2 and Ctrl+C on the picture for the first two, as in the window. The
// program gives the texts through fw_web_report (web/main.cpp): the summary
// line, then the full text; nothing while the screen shows no result.

import { $, run, web } from './run_state.js';
import { canvas, say } from './view.js';

const refreshMs = 500;  // how often the line follows the screen

// {summary, full} of the screen shown, or null.
function report() {
  if (!run.running || !window.Module || !window.Module.fwWeb) return null;
  let text = '';
  try {
    text = web().callText('fw_web_report', []);
  } catch (e) {
    return null;  // the program has ended meanwhile
  }
  if (!text) return null;
  const cut = text.indexOf('\n');
  return {summary: text.slice(0, cut), full: text.slice(cut + 1)};
}

// "fitwright-2027-01-15-103000", as the program names its files.
function fileStem() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `fitwright-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-` +
      `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

// The program's own 640 x 480 picture (the canvas on the page may be larger).
function picture() {
  return (window.Module && window.Module.fwWeb && window.Module.fwWeb.surface) || canvas;
}

function saveImage() {
  picture().toBlob((blob) => {
    if (!blob) {
      say('Image indisponible');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = fileStem() + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say('Image enregistrée : ' + link.download);
  }, 'image/png');
}

function copyValues() {
  const values = report();
  if (!values) {
    say('Aucun résultat à copier sur cet écran');
    return;
  }
  const byHand = () => window.prompt('Valeurs de l\'écran :', values.full);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(values.full).then(
        () => say('Valeurs copiées dans le presse-papiers'), byHand);
  } else {
    byHand();
  }
}

// The print layout: only the sheet (picture, then the values) is printed.
function printSheet() {
  const sheet = $('takeaway-sheet');
  const values = report();
  sheet.replaceChildren();
  const image = document.createElement('img');
  image.src = picture().toDataURL('image/png');
  image.alt = values ? values.summary : 'Écran de fitwright';
  const text = document.createElement('pre');
  text.textContent = values ? values.full : '';
  sheet.append(image, text);
  image.decode().catch(() => {}).then(() => window.print());
}

function addStyle() {
  const style = document.createElement('style');
  style.textContent = `
    #values { flex: 1; min-width: 0; margin: 0; color: #ffffff; font-size: 13px;
              white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
              user-select: text; -webkit-user-select: text; }
    #takeaway-sheet { display: none; }
    @media print {
      body > *:not(#takeaway-sheet) { display: none !important; }
      html, body { overflow: visible; height: auto; background: #ffffff; }
      #takeaway-sheet { display: block; }
      #takeaway-sheet img { width: 16cm; image-rendering: pixelated; }
      #takeaway-sheet pre { font-size: 11pt; white-space: pre-wrap; }
    }`;
  document.head.appendChild(style);
}

function installTakeAway() {
  addStyle();
  const sheet = document.createElement('div');
  sheet.id = 'takeaway-sheet';
  document.body.appendChild(sheet);
  $('save-image').addEventListener('click', () => { saveImage(); canvas.focus(); });
  $('copy-values').addEventListener('click', () => { copyValues(); canvas.focus(); });
  $('print').addEventListener('click', printSheet);
  // F2 and Ctrl+C on the picture, as in the window: the picture, the values.
  window.addEventListener('keydown', (event) => {
    if (document.activeElement !== canvas || event.altKey || event.metaKey || !report()) return;
    if (event.key === 'F2' && !event.ctrlKey) {
      saveImage();
    } else if (event.ctrlKey && (event.key === 'c' || event.key === 'C')) {
      event.preventDefault();
      copyValues();
    }
  });
  const line = $('values');
  let shown = null;
  setInterval(() => {
    const values = report();
    const text = values ? values.summary : '';
    if (text === shown) return;
    shown = text;
    line.textContent = text;
  }, refreshMs);
}

installTakeAway();
