// Glue inside the program's module (linked with --pre-js): drawing the
// surface into the canvas, the data folder kept in IndexedDB, and the end of
// the program. The page (page.js) creates Module before this runs and may set
// Module.fwPage hooks: border(css), firstFrame(ms), storageError(text),
// ended(status, stored).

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
        if (touches.apply(null, arguments)) dirty = true;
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

  // Before main: the data folder is mounted and filled from IndexedDB.
  function mountDataDir() {
    keepMapsCoherent();
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('fw-data');
    FS.syncfs(true, function (error) {
      if (error) reportStorageError(error);
      trackWrites();
      removeRunDependency('fw-data');
    });
  }
  Module.preRun = [].concat(Module.preRun || [], [mountDataDir]);

  web.dirty = function () { return dirty; };

  // Stores the data folder in IndexedDB; resolves once stored (or failed).
  web.persist = function () {
    if (syncing) return syncing.then(function () { return dirty ? web.persist() : undefined; });
    dirty = false;
    syncing = new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        syncing = null;
        if (error) {
          reportStorageError(error);
        } else {
          web.persists += 1;
        }
        resolve();
      });
    });
    return syncing;
  };

  web.canvasBox = function (box) {
    if (!canvas) canvas = document.querySelector('#canvas');
    var rect = canvas.getBoundingClientRect();
    HEAPF64[(box >> 3) + 0] = rect.left;
    HEAPF64[(box >> 3) + 1] = rect.top;
    HEAPF64[(box >> 3) + 2] = rect.width;
    HEAPF64[(box >> 3) + 3] = rect.height;
  };

  // pixels: 640 x 480 colour indices; rgb: 16 RGB triples; border: 0xRRGGBB.
  web.draw = function (pixels, rgb, border) {
    if (!context) {
      canvas = document.querySelector('#canvas');
      context = canvas.getContext('2d', { alpha: false });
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
