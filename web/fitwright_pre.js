// Glue inside the program's module (linked with --pre-js): the surface
// drawn off the page, the waits of the program (block, yield, sleep), the
// data folder kept in IndexedDB under one lock for all tabs, the versions of
// the shipped tables, and the end of the program. The page (page.js) creates
// Module before this runs and may set Module.fwPage hooks: border(css),
// frame(), firstFrame(ms), keysWanted(bool), addressNotice(text),
// storageError(text), ended(status, stored).

Module.fwWeb = (function () {
  'use strict';
  var dataDir = '/data';
  var width = 640;
  var height = 480;

  var canvas = null;
  var context = null;
  var image = null;
  var image32 = null;
  var palette32 = new Uint32Array(16);
  var lastBorder = -1;

  var dirty = false;     // the data folder changed since the last persist
  var syncing = null;    // the persist in progress (a promise), or null
  var storageFailed = false;

  var web = {
    ended: false,        // the program has ended
    exitStatus: null,    // its exit status then
    frames: 0,           // frames drawn
    firstFrameMs: null,  // performance.now() of the first frame
    persists: 0,         // persists completed
    trace: null,         // texts drawn, when a test sets an array here
  };

  function hook(name) {
    var page = Module.fwPage;
    return page && typeof page[name] === 'function' ? page[name] : null;
  }

  function reportStorageError(error) {
    if (storageFailed) return;
    storageFailed = true;
    var report = hook('storageError');
    if (report) report(String(error && error.message ? error.message : error));
  }

  function absolute(path) {
    if (typeof path !== 'string') return null;
    return path.charAt(0) === '/' ? path : PATH.join2(FS.cwd(), path);
  }

  function inDataDir(path) {
    var full = absolute(path);
    return full !== null && (full === dataDir || full.indexOf(dataDir + '/') === 0);
  }

  // Every change of the data folder marks it for the next persist; the
  // program's next wait stores it (see WebBackend::persistIfDirty).
  function trackWrites() {
    function after(name, touches) {
      var original = FS[name];
      FS[name] = function () {
        var result = original.apply(FS, arguments);
        if (!loading && touches.apply(null, arguments)) dirty = true;
        return result;
      };
    }
    function streamWritable(stream) {
      return stream && (stream.flags & 3) !== 0 && inDataDir(stream.path);
    }
    after('write', function (stream) { return stream && inDataDir(stream.path); });
    after('msync', function (stream) { return stream && inDataDir(stream.path); });
    after('close', streamWritable);
    after('ftruncate', function (fd) {
      var stream = FS.getStream(fd);
      return stream && inDataDir(stream.path);
    });
    after('truncate', function (path) { return typeof path !== 'string' || inDataDir(path); });
    after('rename', function (from, to) { return inDataDir(from) || inDataDir(to); });
    after('unlink', inDataDir);
    after('rmdir', inDataDir);
    after('mkdir', inDataDir);
  }

  // Shared maps of files (mmap with MAP_SHARED) are copies in the module's
  // memory here, not views of the file: every write through the file system
  // is copied into the live maps of the same file, so that reads through a
  // map see the latest write as they do natively. A map ends with its
  // munmap or the close of its descriptor (after which it is no longer
  // updated, never written into freed memory).
  var sharedMaps = [];  // { stream, node, ptr, position, length }
  function keepMapsCoherent() {
    var mmap = FS.mmap;
    FS.mmap = function (stream, address, length, position, prot, flags) {
      var result = mmap.apply(FS, arguments);
      var mapPrivate = 2;
      if (!(flags & mapPrivate) && result && result.allocated && result.ptr) {
        sharedMaps.push({ stream: stream, node: stream.node, ptr: result.ptr, position: position,
                          length: length });
      }
      return result;
    };
    function forget(stream) {
      sharedMaps = sharedMaps.filter(function (map) { return map.stream !== stream; });
    }
    var munmap = FS.munmap;
    FS.munmap = function (stream) {
      forget(stream);
      return munmap.apply(FS, arguments);
    };
    var close = FS.close;
    FS.close = function (stream) {
      forget(stream);
      return close.apply(FS, arguments);
    };
    var write = FS.write;
    FS.write = function (stream, buffer, offset, length, position) {
      var start = typeof position !== 'undefined' ? position : stream.position;
      var written = write.apply(FS, arguments);
      if (sharedMaps.length > 0 && written > 0) {
        var contents = stream.node.contents;
        sharedMaps.forEach(function (map) {
          if (map.node !== stream.node) return;
          var from = Math.max(start, map.position);
          var to = Math.min(start + written, map.position + map.length);
          if (from >= to) return;
          var bytes = contents.subarray ? contents.subarray(from, to) : contents.slice(from, to);
          HEAPU8.set(bytes, map.ptr + (from - map.position));
        });
      }
      return written;
    };
  }

  // ---- Waiting: every wake-up of the program comes from here --------------

  // Events of the page count here and end a block: input on the window (the
  // program's own handlers run in the same dispatch), a message of another
  // tab, a menu action (web.wake).
  var waiter = null;       // resolves the block in progress, or null
  var blockTimer = null;   // its time-out
  web.events = 0;          // events of the page so far
  web.resumes = 0;         // times the program went on after yielding

  // One turn of the event loop through a message to ourselves: unlike a
  // timer of 0 ms, never clamped to 4 ms.
  var turn = new MessageChannel();
  var turnWaiters = [];
  turn.port1.onmessage = function () {
    var waiting = turnWaiters;
    turnWaiters = [];
    waiting.forEach(function (resolve) { resolve(); });
  };
  function nextTurn(resolve) {
    turnWaiters.push(resolve);
    if (turnWaiters.length === 1) turn.port2.postMessage(0);
  }
  web.yieldNow = function () {
    return new Promise(function (resolve) {
      nextTurn(function () { web.resumes += 1; resolve(); });
    });
  };

  // The block ends in the next turn, not at once: the program's own handlers
  // of the same event (on the canvas, later in its dispatch) run first.
  web.wake = function () {
    web.events += 1;
    if (waiter) {
      var resolve = waiter;
      waiter = null;
      clearTimeout(blockTimer);
      nextTurn(resolve);
    }
  };
  ['keydown', 'mousedown', 'mousemove', 'mouseup', 'touchstart', 'touchmove', 'touchend',
   'touchcancel', 'wheel'].forEach(function (type) {
    window.addEventListener(type, function () { web.wake(); }, { capture: true, passive: true });
  });

  web.block = function (timeoutMs) {
    return new Promise(function (resolve) {
      waiter = function () { web.resumes += 1; resolve(); };
      blockTimer = setTimeout(function () {
        if (waiter) { var go = waiter; waiter = null; go(); }
      }, Math.max(0, timeoutMs));
    });
  };

  web.sleep = function (ms) {
    return new Promise(function (resolve) {
      setTimeout(function () { web.resumes += 1; resolve(); }, ms);
    });
  };

  // Calls one of the program's text functions (web/main.cpp) with text
  // arguments; returns its text. Works while the program is suspended in a
  // wait (ccall would answer a promise then): these functions never wait.
  web.callText = function (name, args) {
    var pointers = args.map(function (text) {
      var size = lengthBytesUTF8(text) + 1;
      var pointer = _malloc(size);
      if (!pointer) throw new Error('out of memory');
      stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return UTF8ToString(Module['_' + name].apply(null, pointers));
    } finally {
      pointers.forEach(function (pointer) { _free(pointer); });
    }
  };

  // ---- The shipped tables and the copy kept in the browser -------------------

  var shippedDir = '/shipped';
  var stampFile = dataDir + '/shipped.version';  // the version the copy was seeded from
  var tableFiles = ['norme.ind', 'norme.dat'];

  function readOrNull(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  }

  // A content hash of both files (FNV-1a, 64 bits as 16 hex digits): the
  // version of a set of tables.
  function versionOf(dir) {
    var lo = 0x84222325, hi = 0xcbf29ce4;
    var found = false;
    function feed(b) {
      lo ^= b;
      // times the FNV prime 2^40 + 0x1b3, in two 32-bit halves
      var l = lo * 0x1b3;
      var h = hi * 0x1b3 + ((lo << 8) >>> 0) + Math.floor(l / 0x100000000);
      lo = l >>> 0;
      hi = h >>> 0;
    }
    tableFiles.forEach(function (name, k) {
      var bytes = readOrNull(dir + '/' + name);
      if (bytes === null) return;
      found = true;
      for (var i = 0; i < bytes.length; ++i) feed(bytes[i]);
      feed(k + 1);  // a separator between the files
    });
    if (!found) return null;
    return ('00000000' + hi.toString(16)).slice(-8) + ('00000000' + lo.toString(16)).slice(-8);
  }
  web.versionOf = versionOf;

  function copyTables(fromDir, toDir) {
    tableFiles.forEach(function (name) {
      var bytes = FS.readFile(fromDir + '/' + name);
      FS.writeFile(toDir + '/' + name + '.part', bytes);
      FS.rename(toDir + '/' + name + '.part', toDir + '/' + name);
    });
  }

  web.shippedVersion = null;     // version of the tables packaged with the page
  web.newerShipped = false;      // an edited copy is kept and newer shipped tables exist
  web.replacedSilently = false;  // an unedited copy took the newer shipped tables

  // After the copy is read from IndexedDB: seeds it on a first visit,
  // replaces a copy never edited with newer shipped tables, keeps an edited
  // one (the page offers the new tables then).
  function settleShippedVersion() {
    web.shippedVersion = versionOf(shippedDir);
    var copy = versionOf(dataDir);
    var stamp = readOrNull(stampFile);
    var seededFrom = stamp === null ? null : new TextDecoder().decode(stamp).trim();
    var writeStamp = function () { FS.writeFile(stampFile, web.shippedVersion + '\n'); };
    if (copy === null || (copy === seededFrom && seededFrom !== web.shippedVersion)) {
      if (copy !== null) web.replacedSilently = true;
      copyTables(shippedDir, dataDir);
      writeStamp();
    } else if (copy === web.shippedVersion) {
      if (seededFrom !== web.shippedVersion) writeStamp();
    } else if (seededFrom !== web.shippedVersion) {
      web.newerShipped = true;
    }
  }

  // Before main: the data folder is mounted and filled from IndexedDB.
  function mountDataDir() {
    keepMapsCoherent();
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('fw-data');
    FS.syncfs(true, function (error) {
      if (error) reportStorageError(error);
      trackWrites();
      try {
        settleShippedVersion();
      } catch (e) {
        reportStorageError(e);
      }
      removeRunDependency('fw-data');
    });
  }
  Module.preRun = [].concat(Module.preRun || [], [mountDataDir]);

  web.dirty = function () { return dirty; };

  // ---- One writer: the tabs of the page take turns ------------------------

  // The copy in IndexedDB is written and read under one lock of the page's
  // origin; after a store the other tabs are told, and each loads the new
  // tables at its program's next wait.
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('fitwright-tables')
                                                        : null;
  var tabId = Math.random().toString(36).slice(2);
  var pending = null;  // { kind: 'refresh' | 'replace', from, resolve, reject } or null
  function exclusive(body) {
    if (navigator.locks && navigator.locks.request)
      return navigator.locks.request('fitwright-tables', body);
    return Promise.resolve().then(body);
  }
  if (channel) {
    channel.onmessage = function (event) {
      if (!event.data || event.data.from === tabId) return;
      if (event.data.kind === 'stored' && !pending) pending = { kind: 'refresh' };
      web.wake();
    };
  }

  function syncOut() {
    return new Promise(function (resolve) {
      dirty = false;
      FS.syncfs(false, function (error) {
        if (error) {
          reportStorageError(error);
        } else {
          web.persists += 1;
          if (channel) channel.postMessage({ kind: 'stored', from: tabId });
        }
        resolve();
      });
    });
  }

  // Stores the data folder in IndexedDB; resolves once stored (or failed).
  web.persist = function () {
    if (syncing) return syncing.then(function () { return dirty ? web.persist() : undefined; });
    syncing = exclusive(syncOut).then(function () { syncing = null; });
    return syncing;
  };

  web.tablesPending = function () { return pending !== null; };

  // Asks the program to take the tables of a folder (import, shipped tables)
  // at its next wait. Resolves once they are in use.
  web.requestTables = function (fromDir) {
    return new Promise(function (resolve, reject) {
      pending = { kind: 'replace', from: fromDir, resolve: resolve, reject: reject };
      web.wake();
    });
  };

  // Called by the program with its tables closed (and by the page after the
  // program's end).
  var loading = false;  // the copy is being read from IndexedDB: no write to track
  web.replaceTables = function () {
    var job = pending;
    pending = null;
    if (!job) return Promise.resolve();
    return exclusive(function () {
      if (job.kind === 'refresh') {
        return new Promise(function (resolve) {
          loading = true;
          FS.syncfs(true, function (error) {
            loading = false;
            dirty = false;
            if (error) reportStorageError(error);
            resolve();
          });
        });
      }
      try {
        copyTables(job.from, dataDir);
        if (job.from === shippedDir) FS.writeFile(stampFile, web.shippedVersion + '\n');
      } catch (e) {
        if (job.reject) job.reject(e);
        return undefined;
      }
      web.newerShipped = false;
      return syncOut().then(function () { if (job.resolve) job.resolve(); });
    });
  };

  // The same replacement straight away, when the program no longer runs.
  web.replaceTablesNow = function (fromDir) {
    pending = { kind: 'replace', from: fromDir };
    return web.replaceTables();
  };

  web.canvasBox = function (box) {
    if (!canvas) canvas = document.querySelector('#canvas');
    var rect = canvas.getBoundingClientRect();
    HEAPF64[(box >> 3) + 0] = rect.left;
    HEAPF64[(box >> 3) + 1] = rect.top;
    HEAPF64[(box >> 3) + 2] = rect.width;
    HEAPF64[(box >> 3) + 3] = rect.height;
  };

  // The surface as the program drew it, 640 x 480, outside the page: the
  // page scales it onto the canvas it shows (Module.fwPage.frame).
  web.surface = null;

  // pixels: 640 x 480 colour indices; rgb: 16 RGB triples; border: 0xRRGGBB.
  web.draw = function (pixels, rgb, border) {
    if (!context) {
      web.surface = document.createElement('canvas');
      web.surface.width = width;
      web.surface.height = height;
      context = web.surface.getContext('2d', { alpha: false, willReadFrequently: true });
      image = context.createImageData(width, height);
      image32 = new Uint32Array(image.data.buffer);
    }
    for (var i = 0; i < 16; ++i) {
      var r = HEAPU8[rgb + i * 3];
      var g = HEAPU8[rgb + i * 3 + 1];
      var b = HEAPU8[rgb + i * 3 + 2];
      // ImageData is RGBA in memory: little-endian words are ABGR.
      palette32[i] = (0xFF000000 | (b << 16) | (g << 8) | r) >>> 0;
    }
    var source = HEAPU8.subarray(pixels, pixels + width * height);
    for (var p = 0; p < source.length; ++p) image32[p] = palette32[source[p] & 15];
    context.putImageData(image, 0, 0);
    var frame = hook('frame');
    if (frame) frame();
    if (border !== lastBorder) {
      lastBorder = border;
      var setBorder = hook('border');
      if (setBorder) setBorder('#' + (0x1000000 + border).toString(16).slice(1));
    }
    web.frames += 1;
    if (web.firstFrameMs === null) {
      web.firstFrameMs = performance.now();
      var first = hook('firstFrame');
      if (first) first(web.firstFrameMs);
    }
  };

  // The program could not show all of the fit the address asked for.
  web.addressNotice = function (text) {
    var report = hook('addressNotice');
    if (report) report(text);
  };

  // The program waits for keys (a text field, the access code) or no longer.
  web.keysWanted = false;
  web.setKeysWanted = function (wanted) {
    web.keysWanted = wanted;
    var report = hook('keysWanted');
    if (report) report(wanted);
  };

  // The program's exit: the page's handlers go, the data folder is stored,
  // and the page is told (with a promise of the store).
  Module.quit = function (status, toThrow) {
    // main returns to its caller each time the program first waits (Asyncify
    // keeps its suspended state meanwhile); that return is no end.
    var suspended = typeof Asyncify !== 'undefined' && Asyncify.currData;
    if (!web.ended && !suspended) {
      web.ended = true;
      web.exitStatus = status;
      JSEvents.removeAllEventListeners();
      dirty = true;
      var stored = web.persist();
      var ended = hook('ended');
      if (ended) ended(status, stored);
    }
    throw toThrow;
  };

  return web;
})();
