// Glue inside the program's module (linked with --pre-js, so it runs in the
// module glue's own scope, next to FS, IDBFS, HEAPU8, Asyncify and JSEvents):
// the surface drawn off the page, the waits of the program (block, yield,
// sleep), the data folder kept in IndexedDB under one lock for all tabs, the
// versions of the shipped tables, and the end of the program. The page
// (page.js) creates Module before this runs and may set Module.fwPage hooks:
// border(css), frame(rect), firstFrame(ms), keysWanted(bool), keyForPage(event),
// addressNotice(text), storageError(text), tablesBusy(bool), ended(status, stored).

Module.fwWeb = (() => {
  'use strict';
  const dataDir = '/data';
  const width = 640;
  const height = 480;

  let context = null;
  let image = null;
  let image32 = null;
  const palette32 = new Uint32Array(16);
  let lastBorder = -1;

  let dirty = false;     // the data folder changed since the last persist
  let syncing = null;    // the persist in progress (a promise), or null
  let loading = false;   // the copy is being read from IndexedDB: no write to track
  let storageFailed = false;

  const web = {
    ended: false,        // the program has ended
    exitStatus: null,    // its exit status then
    frames: 0,           // frames drawn
    firstFrameMs: null,  // performance.now() of the first frame
    persists: 0,         // persists completed
    trace: null,         // texts drawn, when a test sets an array here
  };

  const hook = (name) => {
    const page = Module.fwPage;
    return page && typeof page[name] === 'function' ? page[name] : null;
  };

  const reportStorageError = (error) => {
    if (storageFailed) return;
    storageFailed = true;
    const report = hook('storageError');
    if (report) report(String(error && error.message ? error.message : error));
  };

  const absolute = (path) => {
    if (typeof path !== 'string') return null;
    return path.charAt(0) === '/' ? path : PATH.join2(FS.cwd(), path);
  };

  const inDataDir = (path) => {
    const full = absolute(path);
    return full !== null && (full === dataDir || full.startsWith(`${dataDir}/`));
  };

  // FS.syncfs as a promise of its error (null when none).
  const syncFs = (populate) => new Promise((resolve) => FS.syncfs(populate, (error) => resolve(error)));

  // Every change of the data folder marks it for the next persist; the
  // program's next wait stores it (see WebBackend::persistIfDirty).
  const trackWrites = () => {
    const after = (name, touches) => {
      const original = FS[name];
      FS[name] = (...args) => {
        const result = original.apply(FS, args);
        if (!loading && touches(...args)) dirty = true;
        return result;
      };
    };
    const streamInDataDir = (stream) => Boolean(stream) && inDataDir(stream.path);
    after('write', streamInDataDir);
    after('msync', streamInDataDir);
    after('close', (stream) => Boolean(stream) && (stream.flags & 3) !== 0 && inDataDir(stream.path));
    after('ftruncate', (fd) => streamInDataDir(FS.getStream(fd)));
    after('truncate', (path) => typeof path !== 'string' || inDataDir(path));
    after('rename', (from, to) => inDataDir(from) || inDataDir(to));
    after('unlink', inDataDir);
    after('rmdir', inDataDir);
    after('mkdir', inDataDir);
  };

  // Shared maps of files (mmap with MAP_SHARED) are copies in the module's
  // memory here, not views of the file: every write through the file system
  // is copied into the live maps of the same file, so that reads through a
  // map see the latest write as they do natively. A map ends with its
  // munmap or the close of its descriptor (after which it is no longer
  // updated, never written into freed memory).
  let sharedMaps = [];  // { stream, node, ptr, position, length }
  const keepMapsCoherent = () => {
    const mapPrivate = 2;
    const mmap = FS.mmap;
    const munmap = FS.munmap;
    const close = FS.close;
    const write = FS.write;
    FS.mmap = (...args) => {
      const stream = args[0];
      const length = args[2];
      const position = args[3];
      const flags = args[5];
      const result = mmap.apply(FS, args);
      if (!(flags & mapPrivate) && result && result.allocated && result.ptr) {
        sharedMaps.push({ stream, node: stream.node, ptr: result.ptr, position, length });
      }
      return result;
    };
    const forget = (stream) => {
      sharedMaps = sharedMaps.filter((map) => map.stream !== stream);
    };
    FS.munmap = (...args) => {
      forget(args[0]);
      return munmap.apply(FS, args);
    };
    FS.close = (...args) => {
      forget(args[0]);
      return close.apply(FS, args);
    };
    FS.write = (...args) => {
      const stream = args[0];
      const position = args[4];
      const start = typeof position !== 'undefined' ? position : stream.position;
      const written = write.apply(FS, args);
      if (sharedMaps.length > 0 && written > 0) {
        const contents = stream.node.contents;
        for (const map of sharedMaps) {
          if (map.node !== stream.node) continue;
          const from = Math.max(start, map.position);
          const to = Math.min(start + written, map.position + map.length);
          if (from >= to) continue;
          const bytes = contents.subarray ? contents.subarray(from, to) : contents.slice(from, to);
          HEAPU8.set(bytes, map.ptr + (from - map.position));
        }
      }
      return written;
    };
  };

  // ---- Waiting: every wake-up of the program comes from here --------------

  // Events of the page count here and end a block: input on the window (the
  // program's own handlers run in the same dispatch), a message of another
  // tab, a menu action (web.wake).
  let waiter = null;       // resolves the block in progress, or null
  let blockTimer = null;   // its time-out
  web.events = 0;          // events of the page so far
  web.resumes = 0;         // times the program went on after yielding

  // One turn of the event loop through a message to ourselves: unlike a
  // timer of 0 ms, never clamped to 4 ms.
  const turn = new MessageChannel();
  let turnWaiters = [];
  turn.port1.onmessage = () => {
    const waiting = turnWaiters;
    turnWaiters = [];
    for (const resolve of waiting) resolve();
  };
  const nextTurn = (resolve) => {
    turnWaiters.push(resolve);
    if (turnWaiters.length === 1) turn.port2.postMessage(0);
  };
  web.yieldNow = () => new Promise((resolve) => {
    nextTurn(() => {
      web.resumes += 1;
      resolve();
    });
  });

  // The block ends in the next turn, not at once: the program's own handlers
  // of the same event (on the canvas, later in its dispatch) run first.
  web.wake = () => {
    web.events += 1;
    if (waiter) {
      const resolve = waiter;
      waiter = null;
      clearTimeout(blockTimer);
      nextTurn(resolve);
    }
  };
  // Each key event is first offered to the page (Module.fwPage.keyForPage):
  // one aimed at its bar, menu or questions never reaches the program. This
  // listener comes before the program's own (registered when main starts).
  web.pageKey = false;  // the key event being dispatched is the page's
  window.addEventListener('keydown', (event) => {
    const forPage = hook('keyForPage');
    web.pageKey = Boolean(forPage && forPage(event));
  }, { capture: true });
  for (const type of ['keydown', 'mousedown', 'mousemove', 'mouseup', 'touchstart', 'touchmove',
                      'touchend', 'touchcancel', 'wheel']) {
    window.addEventListener(type, () => web.wake(), { capture: true, passive: true });
  }

  web.block = (timeoutMs) => new Promise((resolve) => {
    waiter = () => {
      web.resumes += 1;
      resolve();
    };
    blockTimer = setTimeout(() => {
      if (waiter) {
        const go = waiter;
        waiter = null;
        go();
      }
    }, Math.max(0, timeoutMs));
  });

  web.sleep = (ms) => new Promise((resolve) => {
    setTimeout(() => {
      web.resumes += 1;
      resolve();
    }, ms);
  });

  // Calls one of the program's text functions (web/main.cpp) with text
  // arguments (a Uint8Array gives two: its bytes and their count); returns its
  // text. Works while the program is suspended in a wait (ccall would answer
  // a promise then): these functions never wait.
  web.callText = (name, args) => {
    const pointers = [];
    const values = [];
    try {
      for (const arg of args) {
        const bytes = typeof arg === 'string' ? null : arg;
        const size = bytes ? bytes.length + 1 : lengthBytesUTF8(arg) + 1;
        const pointer = _malloc(size);
        if (!pointer) throw new Error('out of memory');
        pointers.push(pointer);
        if (bytes) {
          HEAPU8.set(bytes, pointer);
          values.push(pointer, bytes.length);
        } else {
          stringToUTF8(arg, pointer, size);
          values.push(pointer);
        }
      }
      return UTF8ToString(Module[`_${name}`](...values));
    } finally {
      for (const pointer of pointers) _free(pointer);
    }
  };

  // ---- The shipped tables and the copy kept in the browser -------------------

  const shippedDir = '/shipped';
  const stampFile = `${dataDir}/shipped.version`;  // the version the copy was seeded from
  const tableFiles = ['norme.ind', 'norme.dat'];

  const readOrNull = (path) => {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  };

  // A content hash of both files (FNV-1a, 64 bits as 16 hex digits): the
  // version of a set of tables.
  const versionOf = (dir) => {
    let lo = 0x84222325;
    let hi = 0xcbf29ce4;
    let found = false;
    const feed = (b) => {
      lo ^= b;
      // times the FNV prime 2^40 + 0x1b3, in two 32-bit halves
      const l = lo * 0x1b3;
      const h = hi * 0x1b3 + ((lo << 8) >>> 0) + Math.floor(l / 0x100000000);
      lo = l >>> 0;
      hi = h >>> 0;
    };
    tableFiles.forEach((name, k) => {
      const bytes = readOrNull(`${dir}/${name}`);
      if (bytes === null) return;
      found = true;
      for (let i = 0; i < bytes.length; ++i) feed(bytes[i]);
      feed(k + 1);  // a separator between the files
    });
    if (!found) return null;
    return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
  };
  web.versionOf = versionOf;

  const copyTables = (fromDir, toDir) => {
    for (const name of tableFiles) {
      const bytes = FS.readFile(`${fromDir}/${name}`);
      FS.writeFile(`${toDir}/${name}.part`, bytes);
      FS.rename(`${toDir}/${name}.part`, `${toDir}/${name}`);
    }
  };

  web.shippedVersion = null;     // version of the tables packaged with the page
  web.newerShipped = false;      // an edited copy is kept and newer shipped tables exist
  web.replacedSilently = false;  // an unedited copy took the newer shipped tables

  // After the copy is read from IndexedDB: seeds it on a first visit,
  // replaces a copy never edited with newer shipped tables, keeps an edited
  // one (the page offers the new tables then).
  const settleShippedVersion = () => {
    web.shippedVersion = versionOf(shippedDir);
    const copy = versionOf(dataDir);
    const stamp = readOrNull(stampFile);
    const seededFrom = stamp === null ? null : new TextDecoder().decode(stamp).trim();
    const writeStamp = () => FS.writeFile(stampFile, `${web.shippedVersion}\n`);
    if (copy === null || (copy === seededFrom && seededFrom !== web.shippedVersion)) {
      if (copy !== null) web.replacedSilently = true;
      copyTables(shippedDir, dataDir);
      writeStamp();
    } else if (copy === web.shippedVersion) {
      if (seededFrom !== web.shippedVersion) writeStamp();
    } else if (seededFrom !== web.shippedVersion) {
      web.newerShipped = true;
    }
  };

  // Before main: the data folder is mounted and filled from IndexedDB.
  const mountDataDir = async () => {
    keepMapsCoherent();
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('fw-data');
    const error = await syncFs(true);
    if (error) reportStorageError(error);
    trackWrites();
    if (resetNoted()) {
      // Stored at the program's first wait (the folder is marked changed).
      try {
        copyTables(shippedDir, dataDir);
        FS.writeFile(stampFile, `${versionOf(shippedDir)}\n`);
        web.resetOnStart = true;
      } catch (e) {
        noteReset(false);
        reportStorageError(e);
      }
    }
    try {
      settleShippedVersion();
    } catch (e) {
      reportStorageError(e);
    }
    removeRunDependency('fw-data');
  };
  Module.preRun = [].concat(Module.preRun || [], [mountDataDir]);

  web.dirty = () => dirty;

  // ---- One writer: the tabs of the page take turns ------------------------

  // The copy in IndexedDB is written and read under one lock of the page's
  // origin; after a store the other tabs are told, and each loads the new
  // tables at its program's next wait.
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('fitwright-tables')
                                                          : null;
  const tabId = Math.random().toString(36).slice(2);
  let pending = null;  // { kind: 'refresh' | 'replace', from, resolve, reject } or null
  // A lock another tab keeps past 2 s (a tab frozen in the middle of a store)
  // is said on the page, and the notice goes once the lock comes.
  const exclusive = (body) => {
    if (!(navigator.locks && navigator.locks.request)) return Promise.resolve().then(body);
    const busy = hook('tablesBusy');
    let shown = false;
    const notice = setTimeout(() => { shown = true; if (busy) busy(true); }, 2000);
    return navigator.locks.request('fitwright-tables', () => {
      clearTimeout(notice);
      if (shown && busy) busy(false);
      return body();
    });
  };
  if (channel) {
    channel.onmessage = (event) => {
      if (!event.data || event.data.from === tabId) return;
      if (event.data.kind === 'stored' && !pending) pending = { kind: 'refresh' };
      web.wake();
    };
  }

  const syncOut = async () => {
    dirty = false;
    const error = await syncFs(false);
    if (error) {
      reportStorageError(error);
    } else {
      web.persists += 1;
      if (web.resetOnStart) noteReset(false);
      if (channel) channel.postMessage({ kind: 'stored', from: tabId });
    }
  };

  // Stores the data folder in IndexedDB; resolves once stored (or failed).
  web.persist = async () => {
    if (syncing) {
      await syncing;
      if (dirty) await web.persist();
      return;
    }
    syncing = exclusive(syncOut).then(() => { syncing = null; });
    await syncing;
  };

  web.tablesPending = () => pending !== null;
  // A menu action waits for the program's next wait: the banner stops for it.
  web.interruptRequested = () => pending !== null && pending.kind === 'replace';

  // A confirmed return to the shipped tables is noted in the origin's local
  // storage until it is stored in IndexedDB, so that a reload (or a closed
  // tab) right after the confirmation still takes it, before the program
  // starts.
  const resetNote = 'fitwright-reset-pending';
  const noteReset = (on) => {
    try {
      if (on) localStorage.setItem(resetNote, '1');
      else localStorage.removeItem(resetNote);
    } catch (e) {
      // no local storage: the reset happens at the program's next wait only
    }
  };
  const resetNoted = () => {
    try {
      return localStorage.getItem(resetNote) === '1';
    } catch (e) {
      return false;
    }
  };
  web.resetOnStart = false;  // a reset noted before a reload was taken at this start

  // Asks the program to take the tables of a folder (import, shipped tables)
  // at its next wait. Resolves once they are in use.
  web.requestTables = (fromDir) => new Promise((resolve, reject) => {
    if (fromDir === shippedDir) noteReset(true);
    pending = { kind: 'replace', from: fromDir, resolve, reject };
    web.wake();
  });

  // Called by the program with its tables closed (and by the page after the
  // program's end).
  web.replaceTables = async () => {
    const job = pending;
    pending = null;
    if (!job) return;
    await exclusive(async () => {
      if (job.kind === 'refresh') {
        loading = true;
        const error = await syncFs(true);
        loading = false;
        dirty = false;
        if (error) reportStorageError(error);
        return;
      }
      try {
        copyTables(job.from, dataDir);
        if (job.from === shippedDir) FS.writeFile(stampFile, `${web.shippedVersion}\n`);
      } catch (e) {
        if (job.reject) job.reject(e);
        return;
      }
      web.newerShipped = false;
      await syncOut();
      if (job.from === shippedDir && !storageFailed) noteReset(false);
      if (job.resolve) job.resolve();
    });
  };

  // The same replacement straight away, when the program no longer runs.
  web.replaceTablesNow = (fromDir) => {
    pending = { kind: 'replace', from: fromDir };
    return web.replaceTables();
  };

  let canvas = null;
  web.canvasBox = (box) => {
    if (!canvas) canvas = document.querySelector('#canvas');
    const rect = canvas.getBoundingClientRect();
    HEAPF64[(box >> 3) + 0] = rect.left;
    HEAPF64[(box >> 3) + 1] = rect.top;
    HEAPF64[(box >> 3) + 2] = rect.width;
    HEAPF64[(box >> 3) + 3] = rect.height;
  };

  // The surface as the program drew it, 640 x 480, outside the page: the
  // page scales it onto the canvas it shows (Module.fwPage.frame).
  web.surface = null;

  // pixels: 640 x 480 colour indices; rgb: 16 RGB triples; border: 0xRRGGBB;
  // (x, y, w, h): the rectangle that changed, the only one converted and
  // handed to the page.
  web.draw = (pixels, rgb, border, x, y, w, h) => {
    if (!context) {
      web.surface = document.createElement('canvas');
      web.surface.width = width;
      web.surface.height = height;
      context = web.surface.getContext('2d', { alpha: false, willReadFrequently: true });
      image = context.createImageData(width, height);
      image32 = new Uint32Array(image.data.buffer);
    }
    for (let i = 0; i < 16; ++i) {
      const r = HEAPU8[rgb + i * 3];
      const g = HEAPU8[rgb + i * 3 + 1];
      const b = HEAPU8[rgb + i * 3 + 2];
      // ImageData is RGBA in memory: little-endian words are ABGR.
      palette32[i] = (0xFF000000 | (b << 16) | (g << 8) | r) >>> 0;
    }
    for (let row = y; row < y + h; ++row) {
      const from = pixels + row * width;
      for (let p = row * width + x, q = from + x, end = row * width + x + w; p < end; ++p, ++q)
        image32[p] = palette32[HEAPU8[q] & 15];
    }
    context.putImageData(image, 0, 0, x, y, w, h);
    const frame = hook('frame');
    if (frame) frame({ x, y, w, h });
    if (border !== lastBorder) {
      lastBorder = border;
      const setBorder = hook('border');
      if (setBorder) setBorder(`#${(0x1000000 + border).toString(16).slice(1)}`);
    }
    web.frames += 1;
    if (web.firstFrameMs === null) {
      web.firstFrameMs = performance.now();
      const first = hook('firstFrame');
      if (first) first(web.firstFrameMs);
    }
  };

  // The program could not show all of the fit the address asked for.
  web.addressNotice = (text) => {
    const report = hook('addressNotice');
    if (report) report(text);
  };

  // The program waits for keys (a text field, the access code) or no longer.
  web.keysWanted = false;
  web.setKeysWanted = (wanted) => {
    web.keysWanted = wanted;
    const report = hook('keysWanted');
    if (report) report(wanted);
  };

  // The program's exit: the page's handlers go, the data folder is stored,
  // and the page is told (with a promise of the store).
  Module.quit = (status, toThrow) => {
    // main returns to its caller each time the program first waits (Asyncify
    // keeps its suspended state meanwhile); that return is no end.
    const suspended = typeof Asyncify !== 'undefined' && Asyncify.currData;
    if (!web.ended && !suspended) {
      web.ended = true;
      web.exitStatus = status;
      JSEvents.removeAllEventListeners();
      dirty = true;
      const stored = web.persist();
      const ended = hook('ended');
      if (ended) ended(status, stored);
    }
    throw toThrow;
  };

  return web;
})();
