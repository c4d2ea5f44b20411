// The page around the program, its entry module: the hooks the program's
// module calls (Module.fwPage: border colour, frames, the first frame, keys
// wanted, keys that are the page's, address notices, storage errors, the
// projector palette kept in the browser, the end), the module's own
// settings (arguments, file names, output, abort), the line shown once the
// program has ended with the buttons that start it again, the failures of
// loading, the service worker, and at last the program's module glue itself.
// The other modules of the page each hold one part of the bar or the view.
import { programArguments } from './address.js';
import { contrastAtStart, keepContrast } from './contrast.js';
import { keyForPage } from './bar.js';
import { showKeys } from './keys.js';
import { $, run, web } from './run_state.js';
import { offerNewerTables, resetTables } from './tables.js';
import { watchForUpdates } from './update.js';
import { canvas, paint, say } from './view.js';

// The program's files may carry a content hash in their names (tools/web.sh
// writes them into index.html); without it, the plain names.
const filesElement = $('fw-files');
const files = filesElement ? JSON.parse(filesElement.textContent) : {};
const fileName = (name) => files[name] || name;

const loading = $('loading');
const ended = $('ended');
const endedDetail = $('ended-detail');
const restart = $('restart');
const reseed = $('reseed');

// The program's last output lines, for an error.
const lastLines = [];
function remember(text) {
  lastLines.push(String(text));
  if (lastLines.length > 8) lastLines.shift();
}

// ---- Start and end ------------------------------------------------------------

async function showEnd(status, stored, message) {
  run.running = false;
  canvas.hidden = true;
  loading.hidden = true;
  document.body.style.background = '#404040';
  if (status === 0) {
    $('ended-text').textContent = 'fitwright est terminé.';
  } else {
    $('ended-text').textContent = message || `fitwright s'est arrêté sur une erreur (code ${status}).`;
    const detail = lastLines.join('\n').trim();
    endedDetail.textContent = detail;
    endedDetail.hidden = detail === '';
    // Before the module exists (a failure while loading) there is no copy to reset.
    reseed.hidden = !window.Module || !window.Module.fwWeb || !window.Module.FS;
  }
  restart.disabled = true;
  reseed.disabled = true;
  ended.hidden = false;
  await stored;
  restart.disabled = false;
  reseed.disabled = false;
  restart.focus();
}

// A failure before the program could run: the text and a way forward. The
// first one stands.
let failed = false;
function showFailure(text) {
  if (failed) return;
  failed = true;
  showEnd(-1, null, text);
  reseed.hidden = true;
}

// A file of the page could not be loaded: what to do, in French.
function missing(name) {
  showFailure(`Le fichier « ${name} » de la page est introuvable ou illisible. ` +
              'Reconstruisez la page avec « bash tools/web.sh » et publiez tout le dossier ' +
              'produit, puis rechargez la page (Ctrl+Maj+R).');
}

// A file of the page that could not be fetched surfaces as an error of the
// loader (the shipped tables) or of the program's start (its code).
function loadFailure(text) {
  if (run.running || ended.hidden === false) return;
  const file = /fitwright\.(?:[0-9a-f]+\.)?(js|wasm|data)\b/.exec(text);
  if (file) missing(file[0]);
}
window.addEventListener('error', (event) => {
  loadFailure(`${String(event.message || '')} ${String(event.filename || '')}`);
});
window.addEventListener('unhandledrejection', (event) => {
  loadFailure(String(event.reason && (event.reason.message || event.reason)));
});

restart.addEventListener('click', () => window.location.reload());
reseed.addEventListener('click', async () => {
  reseed.disabled = true;
  restart.disabled = true;
  await resetTables();
  window.location.reload();
});

// ---- The program's module -------------------------------------------------------

// The one global of the page: the module glue (fitwright.js) reads its
// settings from Module and adds the program to it.
window.Module = {
  arguments: programArguments(),
  locateFile: fileName,
  print: (text) => {
    console.log(text);
    remember(text);
  },
  printErr: (text) => {
    console.warn(text);
    remember(text);
  },
  onAbort: (what) => {
    const text = String(what || '');
    const file = /fitwright\.(?:[0-9a-f]+\.)?(wasm|data)\b/.exec(text);
    if (file || /fetch|NetworkError|CompileError|WebAssembly/i.test(text)) {
      missing(file ? file[0] : fileName('fitwright.wasm'));
    } else {
      showEnd(-1, null, 'fitwright s\'est arrêté sur une erreur interne.');
    }
  },
  fwPage: {
    border: (css) => { document.body.style.background = css; },
    frame: paint,
    firstFrame: () => {
      loading.hidden = true;
      run.running = true;
      if (web().resetOnStart) say('Les tables livrées sont reprises.');
      else if (web().newerShipped) offerNewerTables();
      else if (web().replacedSilently) say('Les tables livrées ont été mises à jour.');
    },
    keysWanted: showKeys,
    highContrast: contrastAtStart,
    keepHighContrast: keepContrast,
    keyForPage,
    addressNotice: (text) => say(text, 8000),
    tablesBusy: (busy) => say('Tables occupées par un autre poste…', busy ? 3600000 : 0),
    storageError: () => {
      const storage = $('storage');
      storage.textContent = 'Ce navigateur ne garde pas les données de la page : ' +
          'les modifications de la base seront perdues en la quittant.';
      storage.hidden = false;
    },
    ended: (status, stored) => showEnd(status, stored),
  },
};

// Opened from the disk, the page says so (index.html) and loads nothing.
if (window.location.protocol !== 'file:') {
  if (filesElement) watchForUpdates();
  const glue = document.createElement('script');
  glue.src = fileName('fitwright.js');
  glue.async = true;
  glue.addEventListener('error', () => missing(glue.getAttribute('src')));
  document.body.appendChild(glue);
}
