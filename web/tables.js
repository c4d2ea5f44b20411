// The "Tables" menu: the browser copy's tables exported as the CSV of
// `fitwright-db dump`, a CSV imported (checked as `fitwright-db build --all`
// checks it, its errors told in French), the shipped tables taken again, and
// the choice offered when newer shipped tables meet an edited copy. When even
// the shipped tables cannot be taken, the copy kept in IndexedDB is forgotten.
import { $, run, web } from './run_state.js';
import { ask, say } from './view.js';

const menu = $('menu');
const menuButton = $('menu-button');

function openMenu(open) {
  menu.hidden = !open;
  menuButton.setAttribute('aria-expanded', open ? 'true' : 'false');
}
export const menuIsOpen = () => !menu.hidden;
export const closeMenu = () => openMenu(false);
const items = () => Array.from(menu.querySelectorAll('button')).filter((item) => !item.hidden);
// From the keyboard (Enter or Space on the button: a click without a
// pointer), the first item takes the focus.
menuButton.addEventListener('click', (event) => {
  openMenu(menu.hidden);
  if (!menu.hidden && event.detail === 0 && items().length > 0) items()[0].focus();
});
document.addEventListener('mousedown', (event) => {
  if (!menu.hidden && !menu.contains(event.target) && event.target !== menuButton) openMenu(false);
});
// Every item closes the menu (also the bar's buttons moved into it on a
// narrow screen).
menu.addEventListener('click', (event) => {
  if (!event.target.closest('button')) return;
  openMenu(false);
  // From the keyboard, the focus goes back to the menu button (unless a
  // question took it).
  if (event.detail === 0 && $('ask').hidden) menuButton.focus();
});
// Up and Down go through the items; Esc (the page's key gate in bar.js)
// closes the menu; the focus leaving the menu and its button closes it.
menu.addEventListener('keydown', (event) => {
  const list = items();
  const at = list.indexOf(document.activeElement);
  const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
  if (step === undefined || list.length === 0) return;
  event.preventDefault();
  list[(at + step + list.length) % list.length].focus();
});
menu.addEventListener('focusout', (event) => {
  const next = event.relatedTarget;
  if (next && !menu.contains(next) && next !== menuButton) openMenu(false);
});

// The tables of the browser's copy as the CSV of `fitwright-db dump`;
// false when there is nothing to save.
function exportTables() {
  const answer = web().callText('fw_web_export_csv', ['/data']);
  const end = answer.indexOf('\n');
  const kind = answer.slice(0, end);
  const rest = answer.slice(end + 1);
  if (kind === 'error') {
    say(`Les tables de ce navigateur sont illisibles : rien à exporter (${rest}).`, 12000);
    return false;
  }
  let csv = rest;
  if (kind === 'partial') {
    const split = rest.indexOf('\n\n');
    csv = rest.slice(split + 2);
    say(`Exportées sauf les positions illisibles : ${rest.slice(0, split).split('\n').join(' ; ')}`,
        12000);
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([csv], { type: 'text/csv;charset=utf-8' }));
  link.download = 'fitwright-tables.csv';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  return true;
}
$('export').addEventListener('click', () => {
  openMenu(false);
  exportTables();
});

// The program takes other tables: at its next wait while it runs, at once
// after its end.
function takeTables(folder) {
  if (!run.running) return web().replaceTablesNow(folder);
  if (run.keysWanted) say('Les tables seront remplacées à la fin de la saisie en cours.');
  return web().requestTables(folder);
}

// An import error of the table code, in French (the original follows in
// brackets, for the teacher who reads the tools' messages).
const knownErrors = [
  [/unterminated quote/, 'un guillemet n\'est pas fermé'],
  [/expected the header/, 'ce n\'est pas un fichier de tables en CSV : la première ligne doit être ' +
                          '« position,over_mm,up_to_mm,upper_um,lower_um » (ou les mêmes noms séparés par « ; »)'],
  [/expected 5 fields/, 'il faut 5 champs par ligne'],
  [/code page 437 cannot store/, 'un nom de position contient un caractère que le programme ne sait pas afficher'],
  [/position name|name has|characters/, 'un nom de position doit avoir de 1 à 6 caractères, sans blanc au début ni à la fin'],
  [/is not a number/, 'une valeur n\'est pas un nombre'],
  [/size step must go up/, 'les dimensions d\'une ligne doivent aller en croissant à partir de 0'],
  [/lies outside/, 'une valeur sort de -10000 à 10000 µm'],
  [/is below the lower deviation/, 'l\'écart supérieur est inférieur à l\'écart inférieur'],
  [/overlaps/, 'deux lignes d\'une même position se chevauchent'],
  [/has no value for the range/, 'une position n\'a pas de valeur pour une plage de dimensions de 0 à 500 mm'],
  [/list holds/, 'plus de positions d\'une sorte que la liste du programme n\'en contient'],
  [/the file is empty/, 'le fichier est vide'],
  [/cannot be read/, 'le fichier est illisible'],
  [/no position/, 'le fichier ne définit aucune position'],
];
// The page's French for a refusal it knows, else the table code's own French
// (thousands separators, UTF-16, Windows-1252 faults), else a general word.
function frenchError(text, ownFrench) {
  const line = /^line (\d+): (.*)$/.exec(text);
  const what = line ? line[2] : text;
  const known = knownErrors.find(([pattern]) => pattern.test(what));
  if (!known && ownFrench) return ownFrench;
  const french = known ? known[1] : 'le fichier ne suit pas le format de « fitwright-db dump »';
  return `${line ? `ligne ${line[1]} : ` : ''}${french} (${text})`;
}

// What a file that cannot be a CSV text is, in French, from its first bytes;
// null for a text (UTF-16 included: the table code names it).
function notText(bytes) {
  const starts = (...signature) => signature.every((b, i) => bytes[i] === b);
  if (starts(0x50, 0x4b, 0x03, 0x04) || starts(0xd0, 0xcf, 0x11, 0xe0)) {
    return 'c\'est un classeur (xlsx, ods, xls), pas un fichier CSV : enregistrez-le au format ' +
           'CSV depuis le tableur';
  }
  const head = bytes.subarray(0, 4096);
  if (starts(0xff, 0xfe) || starts(0xfe, 0xff)) return null;
  let zeros = [0, 0];
  let controls = 0;
  head.forEach((b, i) => {
    if (b === 0) zeros[i % 2] += 1;
    else if (b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0d && b !== 0x0c && b !== 0x1a) controls += 1;
  });
  // UTF-16 without its mark: every other byte is zero in a text of Latin letters.
  if (Math.max(...zeros) * 2 >= head.length * 0.8 && Math.min(...zeros) === 0) return null;
  if (zeros[0] + zeros[1] > 0 || controls > head.length / 100) {
    return 'ce n\'est pas un fichier texte (CSV) mais un fichier binaire : exportez les tables ' +
           'au format CSV';
  }
  return null;
}

const importMaxBytes = 2 * 1024 * 1024;  // far above any table set (the shipped one: 60 kB)
async function importTables(file) {
  if (file.size > importMaxBytes) {
    say(`Import refusé, rien n'a été changé : le fichier « ${file.name} » est bien plus gros ` +
        'qu\'une table de tolérances (plus de 2 Mo).', 12000);
    return;
  }
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const binary = notText(bytes);
    if (binary) {
      say(`Import refusé, rien n'a été changé : « ${file.name} » : ${binary}.`, 12000);
      return;
    }
    const folder = '/import';
    try {
      window.Module.FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    // The file's bytes as they are: the table code reads their encoding.
    const lines = web().callText('fw_web_import_csv', [bytes, folder]).split('\n');
    if (lines[0] !== 'ok') {
      say(`Import refusé, rien n'a été changé : ${frenchError(lines[1] || '', lines[2] || '')}`, 12000);
      return;
    }
    await takeTables(folder);
    say(`Tables importées de « ${file.name} ».`);
  } catch (error) {
    say(`Import impossible, rien n'a été changé : ${String((error && error.message) || error)}`, 12000);
  }
}
$('import').addEventListener('click', () => {
  openMenu(false);
  $('import-file').click();
});
$('import-file').addEventListener('change', (event) => {
  const file = event.target.files && event.target.files[0];
  event.target.value = '';
  if (file) importTables(file);
});

// The copy kept in IndexedDB forgotten, and the page started again.
function forgetCopy() {
  try {
    indexedDB.deleteDatabase('/data').onsuccess = () => window.location.reload();
  } catch (e) {
    window.location.reload();
  }
}

// Back to the shipped tables; never throws: when even that fails, the copy
// kept in the browser is forgotten and the page starts again.
export async function resetTables() {
  let taken;
  try {
    taken = takeTables('/shipped');
  } catch (e) {
    forgetCopy();
    return;
  }
  try {
    await taken;
  } catch (e) {
    forgetCopy();
    return;
  }
  say('Les tables livrées sont reprises.');
}
$('reset').addEventListener('click', () => {
  openMenu(false);
  ask('Reprendre les tables livrées ? Les modifications faites dans ce navigateur seront ' +
      'perdues (exportez-les d\'abord pour les garder).',
      [['Annuler', null], ['Exporter d\'abord', () => { if (exportTables()) resetTables(); }],
       ['Reprendre les tables livrées', resetTables]]);
});

// Newer shipped tables and a copy edited in this browser: the choice.
export function offerNewerTables() {
  ask('Une nouvelle version des tables livrées est disponible. Les tables de ce navigateur ' +
      'ont été modifiées : elles sont gardées tant que vous ne choisissez pas les nouvelles.',
      [['Garder mes tables', null],
       ['Exporter mes tables puis prendre les nouvelles', () => { if (exportTables()) resetTables(); }],
       ['Prendre les nouvelles tables', resetTables]]);
}

// The browser may keep the copy through storage pressure.
if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
