// The page around the program: the canvas fitted to the window, the border
// colour around it, the bar below it (Échap, the address of the fit, full
// screen, the tables menu), the touch keyboard's input element, the loading,
// storage and version notices, and the line shown once the program has
// ended, with a button that starts it again.
//
// The address may carry the screen saver's star count (?etoiles=200) and a
// fit to open on CALCULER (?cote=45&alesage=H7&arbre=p6).
'use strict';

// The page's own files may carry a content hash in their names (tools/web.sh
// sets fwFiles in index.html); without it, the plain names.
var fwFiles = window.fwFiles || {};

// A file of the page could not be loaded: what to do, in French.
function fwMissing(name) {
  var text = 'Le fichier « ' + name + ' » de la page est introuvable ou illisible. ' +
      'Reconstruisez la page avec « bash tools/web.sh » et publiez tout le dossier ' +
      'produit, puis rechargez la page (Ctrl+Maj+R).';
  if (window.fwShowFailure) window.fwShowFailure(text);
}

var Module = (function () {
  var $ = function (id) { return document.getElementById(id); };
  var canvas = $('canvas');
  var stage = $('stage');
  var loading = $('loading');
  var storage = $('storage');
  var notice = $('notice');
  var ended = $('ended');
  var endedText = $('ended-text');
  var endedDetail = $('ended-detail');
  var restart = $('restart');
  var reseed = $('reseed');
  var keys = $('keys');
  var menu = $('menu');
  var menuButton = $('menu-button');
  var lastLines = [];  // the program's last output lines, for an error
  var running = false;  // the program runs (after its first frame, before its end)

  // ---- Fitting the canvas to the window -------------------------------------

  // The largest 4:3 size of device pixels that fits; a whole factor of
  // 640 x 480 when it fills at least 90 % of that, the exact fit otherwise.
  var shown = { width: 640, height: 480, whole: true };
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var fit = Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480);
    var whole = Math.floor(fit);
    var factor = whole >= 1 && whole / fit >= 0.9 ? whole : fit;
    var width = Math.max(1, Math.floor(640 * factor));
    var height = Math.max(1, Math.floor(480 * factor));
    shown = { width: width, height: height, whole: width % 640 === 0 && width / 640 === height / 480 };
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
    paint();
  }

  // The surface (640 x 480) onto the canvas: a whole factor by repeating
  // pixels; any other size by the next whole factor up, then a smooth
  // reduction, so that no row or column of pixels is ever dropped.
  var enlarged = null;
  function paint() {
    var surface = typeof Module !== 'undefined' && Module.fwWeb && Module.fwWeb.surface;
    if (!surface) return;
    var context = canvas.getContext('2d', { alpha: false });
    if (shown.whole || (shown.width === 640 && shown.height === 480)) {
      context.imageSmoothingEnabled = false;
      context.drawImage(surface, 0, 0, shown.width, shown.height);
      return;
    }
    var k = Math.max(1, Math.ceil(shown.width / 640));
    var source = surface;
    if (k > 1) {
      if (!enlarged || enlarged.width !== 640 * k) {
        enlarged = document.createElement('canvas');
        enlarged.width = 640 * k;
        enlarged.height = 480 * k;
      }
      var big = enlarged.getContext('2d', { alpha: false });
      big.imageSmoothingEnabled = false;
      big.drawImage(surface, 0, 0, enlarged.width, enlarged.height);
      source = enlarged;
    }
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(source, 0, 0, shown.width, shown.height);
  }
  window.addEventListener('resize', layout);
  layout();
  if (window.matchMedia) {
    // A change of zoom or of screen changes devicePixelRatio without always
    // resizing the window.
    var watchRatio = function () {
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function () { query.removeEventListener('change', changed); layout(); watchRatio(); };
      query.addEventListener('change', changed);
    };
    watchRatio();
  }

  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  canvas.focus();

  // ---- Notices ------------------------------------------------------------------

  var noticeTimer = null;
  function say(text, ms) {
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { notice.hidden = true; }, ms || 6000);
  }

  // A question with its buttons: [[label, action], ...]; any button closes it.
  function ask(text, choices) {
    $('ask-text').textContent = text;
    var row = $('ask-buttons');
    row.textContent = '';
    choices.forEach(function (choice) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = choice[0];
      button.addEventListener('click', function () {
        $('ask').hidden = true;
        canvas.focus();
        if (choice[1]) choice[1]();
      });
      row.appendChild(button);
    });
    $('ask').hidden = false;
    row.firstChild.focus();
  }

  // ---- Keys: Échap, the browser's keys, the touch keyboard -------------------

  function sendKey(key) {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: key, cancelable: true }));
  }
  $('escape').addEventListener('click', function () { sendKey('Escape'); canvas.focus(); });
  // A tap beside the canvas is Esc: nothing on a touch screen is a dead end.
  stage.addEventListener('touchend', function (event) {
    if (event.target === stage) sendKey('Escape');
  });

  // While the program waits for keys, an input element takes them, so that a
  // touch screen brings up its keyboard; each character typed goes to the
  // program as a key, and the element stays empty.
  var touchScreen = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  window.addEventListener('touchstart', function () { touchScreen = true; },
                          { capture: true, passive: true });
  var keysWanted = false;
  function showKeys(wanted) {
    keysWanted = wanted;
    keys.hidden = !(wanted && (touchScreen || document.activeElement === keys));
    if (wanted && touchScreen) keys.focus();
    if (!wanted && document.activeElement === keys) canvas.focus();
  }
  keys.addEventListener('input', function (event) {
    var text = keys.value;
    keys.value = '';
    for (var character of text) sendKey(character);
    if (event.inputType === 'deleteContentBackward') sendKey('Backspace');
  });
  // Keys typed into the element reach the window's handler as they are; it
  // must not see them twice.
  keys.addEventListener('keydown', function (event) {
    if (event.isComposing || event.key === 'Unidentified' || event.key === 'Process') return;
    event.stopPropagation();
    event.preventDefault();
    sendKey(event.key);
  });
  window.addEventListener('beforeunload', function (event) {
    // Leaving while a table is typed loses it: the browser asks first.
    if (keysWanted && running) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // ---- Full screen ----------------------------------------------------------------

  var fullscreen = $('fullscreen');
  if (!document.fullscreenEnabled) fullscreen.hidden = true;
  fullscreen.addEventListener('click', function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(function () {});
    }
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', function () {
    fullscreen.textContent = document.fullscreenElement ? 'Quitter le plein écran' : 'Plein écran';
  });

  // ---- The tables menu --------------------------------------------------------------

  function openMenu(open) {
    menu.hidden = !open;
    menuButton.setAttribute('aria-expanded', open ? 'true' : 'false');
  }
  menuButton.addEventListener('click', function () { openMenu(menu.hidden); });
  document.addEventListener('mousedown', function (event) {
    if (!menu.hidden && !menu.contains(event.target) && event.target !== menuButton) openMenu(false);
  });

  function web() { return Module.fwWeb; }
  window.fwLayout = layout;

  // The tables of the browser's copy as the CSV of `fitwright-db dump`;
  // false when there is nothing to save.
  function exportTables() {
    var answer = web().callText('fw_web_export_csv', ['/data']);
    var end = answer.indexOf('\n');
    var kind = answer.slice(0, end);
    var rest = answer.slice(end + 1);
    if (kind === 'error') {
      say('Les tables de ce navigateur sont illisibles : rien à exporter (' + rest + ').', 12000);
      return false;
    }
    var csv = rest;
    if (kind === 'partial') {
      var split = rest.indexOf('\n\n');
      csv = rest.slice(split + 2);
      say('Exportées sauf les positions illisibles : ' + rest.slice(0, split).split('\n').join(' ; '),
          12000);
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([csv], { type: 'text/csv;charset=utf-8' }));
    link.download = 'fitwright-tables.csv';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    return true;
  }
  $('export').addEventListener('click', function () { openMenu(false); exportTables(); });

  // The program takes other tables: at its next wait while it runs, at once
  // after its end.
  function takeTables(folder) {
    var w = web();
    if (!running) return w.replaceTablesNow(folder);
    if (keysWanted) say('Les tables seront remplacées à la fin de la saisie en cours.');
    return w.requestTables(folder);
  }

  // An import error of the table code, in French (the original follows in
  // brackets, for the teacher who reads the tools' messages).
  function frenchError(text) {
    var line = /^line (\d+): (.*)$/.exec(text);
    var what = line ? line[2] : text;
    var known = [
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
    var french = 'le fichier ne suit pas le format de « fitwright-db dump »';
    for (var i = 0; i < known.length; ++i)
      if (known[i][0].test(what)) { french = known[i][1]; break; }
    return (line ? 'ligne ' + line[1] + ' : ' : '') + french + ' (' + text + ')';
  }

  var importMaxBytes = 2 * 1024 * 1024;  // far above any table set (the shipped one: 60 kB)
  function importTables(file) {
    if (file.size > importMaxBytes) {
      say('Import refusé, rien n\'a été changé : le fichier « ' + file.name + ' » est bien plus gros ' +
          'qu\'une table de tolérances (plus de 2 Mo).', 12000);
      return;
    }
    file.text().then(function (csv) {
      var FS = Module.FS;
      var folder = '/import';
      try { FS.mkdir(folder); } catch (e) { /* already there */ }
      var answer = web().callText('fw_web_import_csv', [csv, folder]);
      var lines = answer.split('\n');
      if (lines[0] !== 'ok') {
        say('Import refusé, rien n\'a été changé : ' + frenchError(lines[1] || ''), 12000);
        return undefined;
      }
      return takeTables(folder).then(function () {
        say('Tables importées de « ' + file.name + ' ».');
      });
    }).catch(function (error) {
      say('Import impossible, rien n\'a été changé : ' + String(error && error.message || error), 12000);
    });
  }
  $('import').addEventListener('click', function () { openMenu(false); $('import-file').click(); });
  $('import-file').addEventListener('change', function (event) {
    var file = event.target.files && event.target.files[0];
    event.target.value = '';
    if (file) importTables(file);
  });

  // Back to the shipped tables; never throws: when even that fails, the copy
  // kept in the browser is forgotten and the page starts again.
  function resetTables() {
    var forget = function () {
      try {
        indexedDB.deleteDatabase('/data').onsuccess = function () { window.location.reload(); };
      } catch (e) {
        window.location.reload();
      }
    };
    try {
      return takeTables('/shipped').then(function () {
        say('Les tables livrées sont reprises.');
      }, forget);
    } catch (e) {
      forget();
      return Promise.resolve();
    }
  }
  $('reset').addEventListener('click', function () {
    openMenu(false);
    ask('Reprendre les tables livrées ? Les modifications faites dans ce navigateur seront ' +
        'perdues (exportez-les d\'abord pour les garder).',
        [['Annuler', null], ['Exporter d\'abord', function () { if (exportTables()) resetTables(); }],
         ['Reprendre les tables livrées', resetTables]]);
  });

  // Newer shipped tables and a copy edited in this browser: the choice.
  function offerNewerTables() {
    ask('Une nouvelle version des tables livrées est disponible. Les tables de ce navigateur ' +
        'ont été modifiées : elles sont gardées tant que vous ne choisissez pas les nouvelles.',
        [['Garder mes tables', null],
         ['Exporter mes tables puis prendre les nouvelles', function () { if (exportTables()) resetTables(); }],
         ['Prendre les nouvelles tables', resetTables]]);
  }

  // ---- The address of the fit ------------------------------------------------------

  // The fit on the screen as the page's address: ?cote=30&alesage=H7&arbre=e8
  // (the star count kept); copied, or shown to copy by hand.
  function fitAddress() {
    var parts = web().callText('fw_web_fit_on_screen', []).split('\n');
    var address = new URL(window.location.href);
    var query = new URLSearchParams();
    var stars = address.searchParams.get('etoiles');
    if (stars !== null) query.set('etoiles', stars);
    query.set('cote', parts[0]);
    if (parts[1]) query.set('alesage', parts[1]);
    if (parts[2]) query.set('arbre', parts[2]);
    address.search = query.toString();
    address.hash = '';
    return address.href;
  }
  $('share').addEventListener('click', function () {
    var address = fitAddress();
    var done = function () { say('Adresse copiée : ' + address, 5000); };
    var byHand = function () { window.prompt('Adresse de l\'ajustement affiché :', address); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(address).then(done, byHand);
    } else {
      byHand();
    }
    canvas.focus();
  });

  // ---- Start and end ------------------------------------------------------------

  function remember(text) {
    lastLines.push(String(text));
    if (lastLines.length > 8) lastLines.shift();
  }

  function programArguments() {
    var query = new URLSearchParams(window.location.search);
    var out = [];
    var stars = query.get('etoiles');
    out.push(stars !== null && /^[0-9]{1,3}$/.test(stars) ? stars : '');
    ['cote', 'alesage', 'arbre'].forEach(function (name) {
      var value = query.get(name);
      out.push(value === null ? '' : value.slice(0, 16));
    });
    while (out.length > 0 && out[out.length - 1] === '') out.pop();
    return out;
  }

  function showEnd(status, stored, message) {
    running = false;
    canvas.hidden = true;
    loading.hidden = true;
    document.body.style.background = '#404040';
    if (status === 0) {
      endedText.textContent = 'fitwright est terminé.';
    } else {
      endedText.textContent = message ||
          ('fitwright s\'est arrêté sur une erreur (code ' + status + ').');
      var detail = lastLines.join('\n').trim();
      endedDetail.textContent = detail;
      endedDetail.hidden = detail === '';
      // Before the module exists (a failure while loading) there is no copy to reset.
      reseed.hidden = typeof Module === 'undefined' || !Module.fwWeb || !Module.FS;
    }
    restart.disabled = true;
    reseed.disabled = true;
    ended.hidden = false;
    Promise.resolve(stored).then(function () {
      restart.disabled = false;
      reseed.disabled = false;
      restart.focus();
    });
  }

  // A failure before the program could run: the text and a way forward. The
  // first one stands (a page opened from the disk fails to fetch its files
  // too).
  var failed = false;
  window.fwShowFailure = function (text) {
    if (failed) return;
    failed = true;
    showEnd(-1, null, text);
    reseed.hidden = true;
  };
  // A file of the page that could not be fetched surfaces as an error of the
  // loader (the shipped tables) or of the program's start (its code).
  var loadFailure = function (text) {
    if (running || ended.hidden === false) return;
    var file = /fitwright\.(?:[0-9a-f]+\.)?(js|wasm|data)\b/.exec(text);
    if (file) fwMissing(file[0]);
  };
  window.addEventListener('error', function (event) {
    loadFailure(String(event.message || '') + ' ' + String(event.filename || ''));
  });
  window.addEventListener('unhandledrejection', function (event) {
    loadFailure(String(event.reason && (event.reason.message || event.reason)));
  });

  if (window.location.protocol === 'file:') {
    var folder = decodeURIComponent(window.location.pathname.replace(/\/[^/]*$/, ''));
    window.fwShowFailure('Cette page doit être servie par un serveur web, pas ouverte comme ' +
        'fichier. Dans un terminal : python3 -m http.server 8000 --bind 127.0.0.1 --directory "' +
        folder + '" puis ouvrez http://127.0.0.1:8000/');
  }

  restart.addEventListener('click', function () { window.location.reload(); });
  reseed.addEventListener('click', function () {
    reseed.disabled = true;
    restart.disabled = true;
    resetTables().then(function () { window.location.reload(); });
  });

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  if ('serviceWorker' in navigator && window.location.protocol !== 'file:' && window.fwFiles) {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function () {});
  }

  return {
    arguments: programArguments(),
    noInitialRun: window.location.protocol === 'file:',
    locateFile: function (name) { return fwFiles[name] || name; },
    print: function (text) { console.log(text); remember(text); },
    printErr: function (text) { console.warn(text); remember(text); },
    onAbort: function (what) {
      var text = String(what || '');
      var file = /fitwright\.(?:[0-9a-f]+\.)?(wasm|data)\b/.exec(text);
      if (file || /fetch|NetworkError|CompileError|WebAssembly/i.test(text)) {
        fwMissing(file ? file[0] : fwFiles['fitwright.wasm'] || 'fitwright.wasm');
      } else {
        showEnd(-1, null, 'fitwright s\'est arrêté sur une erreur interne.');
      }
    },
    fwPage: {
      border: function (css) { document.body.style.background = css; },
      frame: paint,
      firstFrame: function () {
        loading.hidden = true;
        running = true;
        var w = web();
        if (w.newerShipped) offerNewerTables();
        else if (w.replacedSilently) say('Les tables livrées ont été mises à jour.');
      },
      keysWanted: showKeys,
      addressNotice: function (text) { say(text, 8000); },
      storageError: function () {
        storage.textContent = 'Ce navigateur ne garde pas les données de la page : ' +
            'les modifications de la base seront perdues en la quittant.';
        storage.hidden = false;
      },
      ended: function (status, stored) { showEnd(status, stored); },
    },
  };
})();
