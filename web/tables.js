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
menuButton.addEventListener('click', () => openMenu(menu.hidden));
document.addEventListener('mousedown', (event) => {
  if (!menu.hidden && !menu.contains(event.target) && event.target !== menuButton) openMenu(false);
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
  [/expected the header/, 'la première ligne doit être « position,over_mm,up_to_mm,upper_um,lower_um » ' +
                          '(ou les mêmes noms séparés par « ; »)'],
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
function frenchError(text) {
  const line = /^line (\d+): (.*)$/.exec(text);
  const what = line ? line[2] : text;
  const known = knownErrors.find(([pattern]) => pattern.test(what));
  const french = known ? known[1] : 'le fichier ne suit pas le format de « fitwright-db dump »';
  return `${line ? `ligne ${line[1]} : ` : ''}${french} (${text})`;
}

const importMaxBytes = 2 * 1024 * 1024;  // far above any table set (the shipped one: 60 kB)
async function importTables(file) {
  if (file.size > importMaxBytes) {
    say(`Import refusé, rien n'a été changé : le fichier « ${file.name} » est bien plus gros ` +
        'qu\'une table de tolérances (plus de 2 Mo).', 12000);
    return;
  }
  try {
    const csv = await file.text();
    const folder = '/import';
    try {
      window.Module.FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    const lines = web().callText('fw_web_import_csv', [csv, folder]).split('\n');
    if (lines[0] !== 'ok') {
      say(`Import refusé, rien n'a été changé : ${frenchError(lines[1] || '')}`, 12000);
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
