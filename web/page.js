// The page around the program: the canvas scaled by a whole factor, the
// border colour around it, the loading and storage notices, and the line
// shown once the program has ended, with a button that starts it again.
//
// The URL may carry the screen saver's star count: index.html?etoiles=200.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var storage = document.getElementById('storage');
  var ended = document.getElementById('ended');
  var endedText = document.getElementById('ended-text');
  var endedDetail = document.getElementById('ended-detail');
  var restart = document.getElementById('restart');
  var reseed = document.getElementById('reseed');
  var lastLines = [];  // the program's last output lines, for an error

  // The largest whole factor of device pixels that fits the window; below
  // 640 x 480 the canvas is shrunk to fit instead.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var fit = Math.min(window.innerWidth * ratio / 640, window.innerHeight * ratio / 480);
    var factor = fit >= 1 ? Math.floor(fit) : fit;
    canvas.style.width = (640 * factor / ratio) + 'px';
    canvas.style.height = (480 * factor / ratio) + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  canvas.addEventListener('mousedown', function () { canvas.focus(); });
  canvas.focus();

  function remember(text) {
    lastLines.push(String(text));
    if (lastLines.length > 8) lastLines.shift();
  }

  function starArguments() {
    var stars = new URLSearchParams(window.location.search).get('etoiles');
    return stars !== null && /^[0-9]{1,3}$/.test(stars) ? [stars] : [];
  }

  // Removes the data files kept in the browser, so that the next start seeds
  // the shipped database again.
  function forgetData() {
    var FS = Module.FS;
    FS.readdir('/data').forEach(function (name) {
      if (name !== '.' && name !== '..') FS.unlink('/data/' + name);
    });
    return Module.fwWeb.persist();
  }

  function showEnd(status, stored, message) {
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
      reseed.hidden = !Module.fwWeb;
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

  restart.addEventListener('click', function () { window.location.reload(); });
  reseed.addEventListener('click', function () {
    reseed.disabled = true;
    restart.disabled = true;
    forgetData().then(function () { window.location.reload(); });
  });

  return {
    arguments: starArguments(),
    print: function (text) { console.log(text); remember(text); },
    printErr: function (text) { console.warn(text); remember(text); },
    onAbort: function () {
      showEnd(-1, null, 'fitwright s\'est arrêté sur une erreur interne.');
    },
    fwPage: {
      border: function (css) { document.body.style.background = css; },
      firstFrame: function () { loading.hidden = true; },
      storageError: function () {
        storage.textContent = 'Ce navigateur ne garde pas les données de la page : ' +
            'les modifications de la base seront perdues en la quittant.';
        storage.hidden = false;
      },
      ended: function (status, stored) { showEnd(status, stored); },
    },
  };
})();
