// End-to-end test of fitwright's web page in a real browser: Debian's
// chromium driven by playwright-core, against the page served on localhost
// (run.sh builds, serves and starts this).
//
// Environment:
//   FITWRIGHT_PAGE_URL       the page (http://127.0.0.1:PORT/v1/index.html)
//   FITWRIGHT_PAGE2_URL      a later deploy of it on the same origin, shipping
//                            H7 over 24 up to 30 mm with 22 µm instead of 21
//   FITWRIGHT_SITE_DIR       the folder served (for the page opened from the disk)
//   CHROMIUM                 the chromium executable
//   FITWRIGHT_SEARCH_SHOT    PNG of the native program after the same search
//   FITWRIGHT_CHROMIUM_ARGS  extra launch flags, blank-separated (--no-sandbox)
//
// Everything is read back from the canvas pixels, at the places the screens
// fix: tab sample points, the search's counter line and result list, the
// editor's value cells. Waits are for screen states, never for durations.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

const pageUrl = process.env.FITWRIGHT_PAGE_URL;
const page2Url = process.env.FITWRIGHT_PAGE2_URL;  // the same page shipping other tables
const executablePath = process.env.CHROMIUM;
const searchShot = process.env.FITWRIGHT_SEARCH_SHOT;
assert.ok(pageUrl, 'FITWRIGHT_PAGE_URL is not set');
assert.ok(executablePath, 'CHROMIUM is not set');
assert.ok(page2Url, 'FITWRIGHT_PAGE2_URL is not set');

const stateTimeoutMs = 30000;  // longest wait for a screen state

// The palette as the program sets it: the default EGA colours, 7 made cream
// and 3 near black at start-up; shown as (v * 255 + 31) / 63 of 6-bit values.
const expand = (v6) => Math.floor((v6 * 255 + 31) / 63);
function defaultRgb6(index) {
  const intensity = index & 8 ? 21 : 0;
  const r = (index & 4 ? 42 : 0) + intensity;
  const g = (index === 6 ? 21 : index & 2 ? 42 : 0) + intensity;
  const b = (index & 1 ? 42 : 0) + intensity;
  return [r, g, b];
}
const palette = Array.from({ length: 16 }, (_, i) => defaultRgb6(i).map(expand));
palette[7] = [248 >> 2, 248 >> 2, 123 >> 2].map(expand);
palette[3] = [34 >> 2, 34 >> 2, 34 >> 2].map(expand);
const colour = {
  black: 0, blue: 1, cream: 7, darkGrey: 8, lightGreen: 10, lightRed: 12, lightMagenta: 13, white: 15,
};

const tabSamples = [[90, 21], [200, 21], [300, 21], [400, 21], [500, 21]];

// On a failure the page's picture goes to FITWRIGHT_FAILURE_SHOT, if set.
const failureShot = process.env.FITWRIGHT_FAILURE_SHOT;
let currentPage = null;
const failures = [];
async function step(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`not ok - ${name}\n  ${String(error && error.stack ? error.stack : error)}`);
    if (failureShot && currentPage) {
      await currentPage.screenshot({ path: failureShot }).catch(() => {});
      console.log(`  the page at the failure: ${failureShot}`);
    }
    throw error;
  }
}

// ---- Canvas access ---------------------------------------------------------

// A surface rectangle (inclusive corners) as [r, g, b] triples, row-major.
// Read from the surface as the program drew it (the canvas shown is that
// surface scaled to the window).
async function region(page, x1, y1, x2, y2) {
  const data = await page.evaluate(([x, y, w, h]) => {
    const surface = window.Module && Module.fwWeb && Module.fwWeb.surface;
    if (!surface) return [];
    return Array.from(surface.getContext('2d').getImageData(x, y, w, h).data);
  }, [x1, y1, x2 - x1 + 1, y2 - y1 + 1]);
  const out = [];
  for (let i = 0; i < data.length; i += 4) out.push([data[i], data[i + 1], data[i + 2]]);
  return out;
}

async function pixel(page, x, y) {
  return (await region(page, x, y, x, y))[0] || [-1, -1, -1];
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const count = (pixels, index) => pixels.filter((p) => same(p, palette[index])).length;

async function waitFor(what, test, timeoutMs = stateTimeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function waitForColour(page, x, y, index, what) {
  await waitFor(what, async () => same(await pixel(page, x, y), palette[index]));
}

async function waitForColourIn(page, box, index, minimum, what) {
  await waitFor(what, async () => count(await region(page, ...box), index) >= minimum);
}

// ---- Pointer and keys --------------------------------------------------------

// The page point at the centre of surface pixel (x, y).
async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height];
  });
  return [box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480];
}

async function moveTo(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
}

// Moves the pointer to (x, y) and waits until the program draws it there:
// every screen shows its pointer once it waits for a click (the arrow's
// black outline; black is no colour of the screens themselves).
async function pointTo(page, x, y) {
  await moveTo(page, x, y);
  await waitForColourIn(page, [x, y, Math.min(x + 15, 639), Math.min(y + 15, 479)], colour.black, 4,
                        `the pointer at ${x}, ${y}`);
}

// A click once the screen waits for one (a click while it is still drawing
// is lost, as with a real mouse).
async function click(page, x, y) {
  await pointTo(page, x, y);
  await page.mouse.down();
  await page.waitForTimeout(60);  // a press the program's polls can see
  await page.mouse.up();
}

async function typeKeys(page, text) {
  await page.keyboard.type(text, { delay: 80 });
}

async function press(page, key) {
  await page.keyboard.press(key, { delay: 40 });
}

// ---- Program states ----------------------------------------------------------

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.fwWeb && Module.fwWeb.frames > 0,
                             null, { timeout: stateTimeoutMs });
  return page.evaluate(() => Module.fwWeb.firstFrameMs);
}

async function tabColours(page) {
  const out = [];
  for (const [x, y] of tabSamples) out.push(await pixel(page, x, y));
  return out;
}

// Clicks tab k (1..5) until it is drawn selected; the first tab's banner may
// take the first click.
async function openTab(page, k) {
  const [x, y] = tabSamples[k - 1];
  for (let attempt = 0; attempt < 5; ++attempt) {
    // 40 pixels left of the sample point: the pointer left at the click
    // must not cover any sample point.
    await click(page, x - 40, 15);
    try {
      // A click that only stopped the banner leaves the tab unchanged: the
      // next attempt comes after a few seconds.
      await waitFor(`tab ${k}`, async () => same(await pixel(page, x, y), palette[colour.cream]),
                    attempt < 4 ? 3000 : stateTimeoutMs);
      return;
    } catch (error) {
      if (attempt === 4) throw error;
    }
  }
}

// EDITER's "Modifier ou Ajouter", the access code when asked, then the name
// of a position: its values shown in the table (colour 13).
async function openPosition(page, name, { askCode }) {
  await click(page, 470, 355);
  if (askCode) {
    // The prompt's instruction line below the button row.
    await waitForColourIn(page, [400, 380, 600, 392], colour.darkGrey, 20, 'the access prompt');
    await typeKeys(page, 'kiwa');
    await press(page, 'Enter');
  }
  // The red frame of the name instruction.
  await waitForColour(page, 32, 56, colour.lightRed, 'the keyboard entry screen');
  await typeKeys(page, name);
  await press(page, 'Enter');
  await waitForColourIn(page, [56, 113, 625, 155], colour.lightMagenta, 200, `the values of ${name}`);
  await pointTo(page, 600, 440);  // the pointer away from the table, the screen waiting
}

const valueRows = [11, 113, 625, 155];  // both rows of values, name column included
const firstUpperCell = [55, 113, 97, 133];  // upper deviation, up to 3 mm
const firstLowerCell = [55, 135, 97, 155];  // lower deviation, up to 3 mm

async function decodePng(page, path) {
  const url = `data:image/png;base64,${readFileSync(path).toString('base64')}`;
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: image.width, data: Array.from(context.getImageData(0, 0, image.width, image.height).data) };
  }, url);
}

function pngRegion(png, x1, y1, x2, y2) {
  const out = [];
  for (let y = y1; y <= y2; ++y)
    for (let x = x1; x <= x2; ++x) {
      const i = (y * png.width + x) * 4;
      out.push([png.data[i], png.data[i + 1], png.data[i + 2]]);
    }
  return out;
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (!same(a[i], b[i])) ++n;
  return n;
}

// ---- The tables kept in the browser -------------------------------------------

// The upper and lower deviation of a position over a size range, µm, from the
// CSV of the tables (`fitwright-db dump` form).
function csvValue(csv, position, overMm, upToMm) {
  for (const line of csv.split(/\r?\n/)) {
    const fields = line.split(',');
    if (fields[0] === position && Number(fields[1]) === overMm && Number(fields[2]) === upToMm)
      return [Number(fields[3]), Number(fields[4])];
  }
  return null;
}

// The browser copy's tables as the page's menu exports them.
async function exportedCsv(page) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    (async () => {
      await page.click('#menu-button');
      await page.click('#export');
    })(),
  ]);
  return readFileSync(await download.path(), 'utf8');
}

// Imports a CSV text through the menu; resolves with the notice shown.
async function importCsv(page, text, name = 'tables.csv') {
  await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
  // The file chooser the menu's "Importer" opens, given its file.
  await page.setInputFiles('#import-file', { name, mimeType: 'text/csv', buffer: Buffer.from(text) });
  await page.waitForFunction(() => document.getElementById('notice').textContent !== '', null,
                             { timeout: stateTimeoutMs });
  return page.textContent('#notice');
}

async function openPage(context, url) {
  const page = await context.newPage();
  currentPage = page;
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(url);
  await waitForFirstFrame(page);
  await waitForColour(page, 90, 21, colour.cream, 'the first tab');
  return page;
}

// Edits the upper deviation of range 1 of a position in the editor and
// stores it ("Valider"); waits until the store reached IndexedDB.
async function storeFirstUpper(page, name, digits, { askCode }) {
  await openTab(page, 3);
  await openPosition(page, name, { askCode });
  await click(page, 76, 120);
  await waitForColourIn(page, firstUpperCell, colour.blue, 1, 'the text field');
  await typeKeys(page, digits);
  await press(page, 'Enter');
  await waitForColourIn(page, firstLowerCell, colour.blue, 1, 'the text field below');
  await press(page, 'Escape');
  const persistsBefore = await page.evaluate(() => Module.fwWeb.persists);
  await click(page, 278, 206);  // "Valider"
  await waitForColour(page, 419, 363, colour.lightGreen, 'the editor after the store');
  await page.waitForFunction((n) => Module.fwWeb.persists > n && !Module.fwWeb.dirty(),
                             persistsBefore, { timeout: stateTimeoutMs });
}

// ---- The test ------------------------------------------------------------------

const launchArgs = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync'];
for (const extra of (process.env.FITWRIGHT_CHROMIUM_ARGS || '').split(/\s+/))
  if (extra) launchArgs.push(extra);

const browser = await chromium.launch({ executablePath, args: launchArgs, headless: true });
const measures = {};
try {
  // A fresh profile: IndexedDB starts empty, the shipped database is seeded.
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
  // Animation frames the page asks for, counted.
  await context.addInitScript(() => {
    window.fwFrameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => { window.fwFrameRequests += 1; return request(callback); };
  });
  const page = await context.newPage();
  currentPage = page;
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  page.on('console', (message) => console.log(`page: ${message.text()}`));

  await step('the page loads and draws its first frame', async () => {
    await page.goto(pageUrl);
    measures.firstFrameMs = await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab');
  });

  await step('the canvas: whole factor, crisp pixels, no system cursor, border colour, no scrolling', async () => {
    const looks = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const style = getComputedStyle(canvas);
      return {
        width: canvas.getBoundingClientRect().width, height: canvas.getBoundingClientRect().height,
        cursor: style.cursor, store: [canvas.width, canvas.height],
        background: getComputedStyle(document.body).backgroundColor,
        scrollable: document.scrollingElement.scrollHeight > window.innerHeight ||
                    document.scrollingElement.scrollWidth > window.innerWidth,
      };
    });
    // 2 x in a 1400 x 1000 window (less the bar below the canvas).
    assert.deepEqual([looks.width, looks.height], [1280, 960]);
    assert.deepEqual(looks.store, [1280, 960]);
    assert.equal(looks.cursor, 'none');
    // Each surface pixel is a 2 x 2 block of the same colour.
    const blocks = await page.evaluate(() => {
      const shown = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1280, 960).data;
      const surface = Module.fwWeb.surface.getContext('2d').getImageData(0, 0, 640, 480).data;
      let wrong = 0;
      for (let y = 0; y < 960; ++y)
        for (let x = 0; x < 1280; ++x) {
          const i = (y * 1280 + x) * 4, j = ((y >> 1) * 640 + (x >> 1)) * 4;
          if (shown[i] !== surface[j] || shown[i + 1] !== surface[j + 1] || shown[i + 2] !== surface[j + 2]) ++wrong;
        }
      return wrong;
    });
    assert.equal(blocks, 0, 'canvas pixels differing from their surface pixel');
    // The border colour is light grey made cream at start-up.
    assert.equal(looks.background, `rgb(${palette[colour.cream].join(', ')})`);
    assert.equal(looks.scrollable, false);
  });

  await step('idle, the program wakes up only for the clock second and asks for no animation frame', async () => {
    // The first tab's banner over: the screen waits for a click.
    await page.waitForFunction(() => Module.fwWeb.frames > 0, null, { timeout: stateTimeoutMs });
    await pointTo(page, 600, 440);
    // The first tab's banner scrolls for some seconds (an animation, drawn
    // every few ms); its end is the first second with at most two wake-ups.
    await waitFor('the end of the banner', async () => {
      const start = await page.evaluate(() => Module.fwWeb.resumes);
      await page.waitForTimeout(1000);
      return (await page.evaluate(() => Module.fwWeb.resumes)) - start <= 2;
    }, 40000);
    const before = await page.evaluate(() => [Module.fwWeb.resumes, window.fwFrameRequests, performance.now()]);
    await page.waitForTimeout(5000);
    const after = await page.evaluate(() => [Module.fwWeb.resumes, window.fwFrameRequests, performance.now()]);
    const seconds = (after[2] - before[2]) / 1000;
    measures.idleWakeups = (after[0] - before[0]) / seconds;
    measures.idleFrames = (after[1] - before[1]) / seconds;
    assert.equal(after[1] - before[1], 0, 'animation frames requested while idle');
  });

  await step('clicking CHERCHER selects tab 2: the sample points read 7 there and 15 elsewhere', async () => {
    await openTab(page, 2);
    const colours = await tabColours(page);
    const wanted = [colour.white, colour.cream, colour.white, colour.white, colour.white];
    assert.deepEqual(colours, wanted.map((i) => palette[i]));
  });

  await step('keys stay with the program; the browser keeps its shortcuts and dead keys', async () => {
    await page.evaluate(() => {
      window.fwSeenKeys = [];
      window.addEventListener('keydown', (event) => window.fwSeenKeys.push([event.key, event.defaultPrevented]));
    });
    const keys = ['Tab', 'ArrowDown', 'PageDown', 'Space', 'Backspace', 'F1', 'a'];
    for (const key of keys) await press(page, key);
    // Keys of other layouts and browser shortcuts as synthetic events (a real
    // Ctrl+R or F5 would reload the page).
    await page.evaluate(() => {
      for (const init of [{ key: 'é' }, { key: 'Dead' }, { key: 'r', ctrlKey: true },
                          { key: '@', ctrlKey: true, altKey: true }, { key: 'F5' }, { key: 'F11' },
                          { key: 'F12' }, { key: 'ArrowLeft', altKey: true }, { key: 'Shift' }])
        window.dispatchEvent(new KeyboardEvent('keydown', { ...init, cancelable: true }));
    });
    const seen = await page.evaluate(() => window.fwSeenKeys);
    const wanted = [...keys.map((key) => [key === 'Space' ? ' ' : key, true]),
                    ['é', true], ['Dead', false], ['r', false], ['@', true], ['F5', false],
                    ['F11', false], ['F12', false], ['ArrowLeft', false], ['Shift', false]];
    assert.deepEqual(seen, wanted);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas');
  });

  await step('a search fills the counter line in light red, as the native program does', async () => {
    const counterLine = [250, 355, 625, 370];
    assert.equal(count(await region(page, ...counterLine), colour.lightRed), 0, 'counter line before');
    // The search's time: from the release of the launch click to the
    // selection's instruction, both stamped in the page.
    await page.evaluate(() => {
      Module.fwWeb.trace = [];
      window.addEventListener('mouseup', () => { window.fwReleaseMs = performance.now(); }, { once: true });
    });
    await click(page, 170, 345);
    // The search is over when its selection loop turns the launch button green
    // (probed away from the pointer, which stays at the click).
    await waitForColour(page, 155, 338, colour.lightGreen, 'the end of the search');
    measures.searchMs = await page.evaluate(() => {
      const shown = Module.fwWeb.trace.find((t) => t[4] === 'Sélectionner l\'un des ajustements');
      Module.fwWeb.trace = null;
      return shown ? shown[0] - window.fwReleaseMs : NaN;
    });
    const line = await region(page, ...counterLine);
    assert.ok(count(line, colour.lightRed) > 100, 'light red counter text');
    if (searchShot) {
      const png = await decodePng(page, searchShot);
      const results = [250, 200, 625, 372];  // the count, the list, the counter line
      const differ = differing(await region(page, ...results), pngRegion(png, ...results));
      assert.equal(differ, 0, 'pixels differing from the native program after the same search');
    }
  });

  let storedRows;
  await step('the editor stores an edited position', async () => {
    await press(page, 'Escape');  // leaves the search's selection loop
    await openTab(page, 3);
    await openPosition(page, 'H7', { askCode: true });
    const before = await region(page, ...firstUpperCell);
    await click(page, 76, 120);
    // The text field's caret (colour 1) blinks in the cell.
    await waitForColourIn(page, firstUpperCell, colour.blue, 1, 'the text field');
    await typeKeys(page, '7');
    await press(page, 'Enter');
    // Enter moves the field to the lower cell; Esc there ends the entry run.
    await waitForColourIn(page, firstLowerCell, colour.blue, 1, 'the text field below');
    await press(page, 'Escape');
    const persistsBefore = await page.evaluate(() => Module.fwWeb.persists);
    await click(page, 278, 206);  // "Valider"
    // Back in the editor once stored; the data folder then reaches IndexedDB.
    await waitForColour(page, 419, 363, colour.lightGreen, 'the editor after the store');
    await page.waitForFunction((n) => Module.fwWeb.persists > n && !Module.fwWeb.dirty(),
                               persistsBefore, { timeout: stateTimeoutMs });
    await openPosition(page, 'H7', { askCode: false });
    storedRows = await region(page, ...valueRows);
    const after = await region(page, ...firstUpperCell);
    assert.ok(differing(before, after) > 0, 'the edited cell shows the new value');
  });

  await step('after a reload the stored position is found again', async () => {
    await page.reload();
    measures.reloadFirstFrameMs = await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab');
    await openTab(page, 3);
    await openPosition(page, 'H7', { askCode: true });
    const rows = await region(page, ...valueRows);
    assert.equal(differing(rows, storedRows), 0, 'pixels of the table differing from the stored one');
  });

  await step('"Q" in the quit dialog ends the program; the page says so and starts it again', async () => {
    await press(page, 'Escape');  // leaves the keyboard entry for the editor
    await waitForColour(page, 419, 363, colour.lightGreen, 'the editor');
    await press(page, 'Escape');  // the quit dialog
    await waitForColour(page, 300, 210, colour.lightMagenta, 'the quit dialog');
    await press(page, 'q');
    await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
    assert.equal(await page.textContent('#ended-text'), 'fitwright est terminé.');
    assert.equal(await page.isHidden('#canvas'), true);
    await page.waitForSelector('#restart:not([disabled])', { timeout: stateTimeoutMs });
    await Promise.all([page.waitForEvent('load'), page.click('#restart')]);
    await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab after the restart');
    assert.equal(await page.isHidden('#ended'), true);
  });
  await step('a broken copy of the database ends the program with its error; the shipped one comes back', async () => {
    // The copy kept in the browser loses "norme.dat".
    await page.evaluate(() => { Module.FS.unlink('/data/norme.dat'); return Module.fwWeb.persist(); });
    await page.reload();
    await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
    const status = await page.evaluate(() => Module.fwWeb.exitStatus);
    assert.equal(status, 2, 'a missing data file ends the run with error 2');
    assert.equal(await page.textContent('#ended-text'),
                 `fitwright s'est arrêté sur une erreur (code ${status}).`);
    assert.match(await page.textContent('#ended-detail'), /norme\.dat/);
    await page.waitForSelector('#reseed:not([disabled])', { timeout: stateTimeoutMs });
    await Promise.all([page.waitForEvent('load'), page.click('#reseed')]);
    await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab');
    // The shipped table again: the edited value is gone.
    await openTab(page, 3);
    await openPosition(page, 'H7', { askCode: true });
    assert.ok(differing(await region(page, ...valueRows), storedRows) > 0, 'the shipped table');
  });
  await context.close();

  // ---- Versions of the shipped tables, the menu, two tabs, offline --------------
  const tables = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
  let v1Csv;
  await step('a first visit seeds the shipped tables; the menu exports them as the CSV of fitwright-db dump', async () => {
    const page = await openPage(tables, pageUrl);
    v1Csv = await exportedCsv(page);
    assert.match(v1Csv.split(/\r?\n/)[0], /^position,over_mm,up_to_mm,upper_um,lower_um$/);
    assert.deepEqual(csvValue(v1Csv, 'H7', 18, 30), [21, 0]);
    await page.close();
  });

  await step('a redeploy with a changed shipped value reaches a copy never edited, silently', async () => {
    const page = await openPage(tables, page2Url);
    assert.equal(await page.evaluate(() => Module.fwWeb.replacedSilently), true);
    assert.equal(await page.isHidden('#ask'), true, 'no question for a copy never edited');
    assert.deepEqual(csvValue(await exportedCsv(page), 'H7', 18, 30), [22, 0]);
    await page.close();
  });

  await step('export then import round-trips, an edited value included', async () => {
    const page = await openPage(tables, page2Url);
    const before = await exportedCsv(page);
    const edited = before.replace(/^g6,18,30,-7,-20$/m, 'g6,18,30,-8,-20');
    assert.notEqual(edited, before, 'the CSV has the g6 row to edit');
    assert.match(await importCsv(page, edited), /^Tables importées/);
    const after = await exportedCsv(page);
    assert.equal(after, edited);
    await page.close();
  });

  await step('a bad CSV import is refused in French and changes nothing', async () => {
    const page = await openPage(tables, page2Url);
    const before = await exportedCsv(page);
    const bad = before.replace(/^H7,30,50,25,0$/m, 'H7,30,50,deux,0');
    assert.notEqual(bad, before);
    const line = bad.split(/\r?\n/).findIndex((l) => l.startsWith('H7,30,50,')) + 1;
    const notice = await importCsv(page, bad);
    assert.match(notice, /^Import refusé, rien n'a été changé : /);
    assert.ok(notice.includes(`ligne ${line} : une valeur n'est pas un nombre`), notice);
    assert.equal(await exportedCsv(page), before);
    await page.close();
  });

  await step('a redeploy reaching an edited copy keeps it and offers the new tables', async () => {
    const page = await openPage(tables, pageUrl);  // v1 ships other tables than v2
    await page.waitForSelector('#ask:not([hidden])', { timeout: stateTimeoutMs });
    assert.match(await page.textContent('#ask-text'), /nouvelle version des tables livrées/);
    // Kept meanwhile: the imported g6 value is still there.
    assert.deepEqual(csvValue(await exportedCsv(page), 'g6', 18, 30), [-8, -20]);
    await page.click('#ask-buttons button:text("Prendre les nouvelles tables")');
    await page.waitForFunction(() => /reprises/.test(document.getElementById('notice').textContent),
                               null, { timeout: stateTimeoutMs });
    assert.equal(await exportedCsv(page), v1Csv);
    await page.close();
  });

  await step('reset: the menu asks first, then takes the shipped tables', async () => {
    const page = await openPage(tables, pageUrl);
    const edited = v1Csv.replace(/^H7,18,30,21,0$/m, 'H7,18,30,23,0');
    assert.match(await importCsv(page, edited), /^Tables importées/);
    await page.click('#menu-button');
    await page.click('#reset');
    await page.waitForSelector('#ask:not([hidden])');
    await page.click('#ask-buttons button:text("Annuler")');
    assert.deepEqual(csvValue(await exportedCsv(page), 'H7', 18, 30), [23, 0]);
    await page.click('#menu-button');
    await page.click('#reset');
    await page.click('#ask-buttons button:text("Reprendre les tables livrées")');
    await page.waitForFunction(() => /reprises/.test(document.getElementById('notice').textContent),
                               null, { timeout: stateTimeoutMs });
    assert.equal(await exportedCsv(page), v1Csv);
    await page.close();
  });

  await step('two tabs storing one after the other keep both stores; the other tab loads them', async () => {
    const first = await openPage(tables, pageUrl);
    const second = await openPage(tables, pageUrl);  // open before the first one stores
    await storeFirstUpper(first, 'H7', '7', { askCode: true });
    await storeFirstUpper(second, 'g6', '3', { askCode: true });
    for (const page of [first, second]) {
      // Each tab's own copy, after the other's store reached it.
      await page.waitForFunction(() => !Module.fwWeb.tablesPending(), null, { timeout: stateTimeoutMs });
      await pointTo(page, 600, 440);
      const csv = await exportedCsv(page);
      assert.deepEqual(csvValue(csv, 'H7', 0, 3), [7, 0]);
      assert.deepEqual(csvValue(csv, 'g6', 0, 3), [3, -8]);
    }
    // A fresh visit reads both from IndexedDB.
    const third = await openPage(tables, pageUrl);
    const csv = await exportedCsv(third);
    assert.deepEqual(csvValue(csv, 'H7', 0, 3), [7, 0]);
    assert.deepEqual(csvValue(csv, 'g6', 0, 3), [3, -8]);
    for (const page of [first, second, third]) await page.close();
  });

  await step('after a first visit the page reloads offline from its service worker', async () => {
    const page = await openPage(tables, pageUrl);
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await tables.setOffline(true);
    try {
      await page.reload();
      await waitForFirstFrame(page);
      await waitForColour(page, 90, 21, colour.cream, 'the first tab offline');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    } finally {
      await tables.setOffline(false);
    }
    await page.close();
  });
  await tables.close();

  // ---- Sizes of the window ---------------------------------------------------------
  // Windows where no whole factor fills the window well: below 1 x and at
  // 1.5 x (a whole-factor enlargement, then a smooth reduction).
  for (const [width, height, ratio] of [[600, 400, 1], [960, 720, 1], [700, 466, 2]]) {
    await step(`a ${width} x ${height} window at ${ratio} device pixels a pixel: the largest 4:3 canvas of device pixels, every row and column of the surface visible`, async () => {
      const sized = await browser.newContext({ viewport: { width, height: height + 34 }, deviceScaleFactor: ratio });
      const page = await openPage(sized, pageUrl);
      const shown = await page.evaluate(() => [document.getElementById('canvas').width,
                                               document.getElementById('canvas').height]);
      const factor = Math.min(width * ratio / 640, height * ratio / 480);
      assert.deepEqual(shown, [Math.floor(640 * factor), Math.floor(480 * factor)]);
      // Lines one pixel wide, every fifth row (then column) from each offset:
      // each must still show on the canvas, none dropped by the scaling.
      const faint = await page.evaluate(() => {
        const surface = Module.fwWeb.surface.getContext('2d');
        const canvas = document.getElementById('canvas');
        const shownContext = canvas.getContext('2d');
        const scale = canvas.width / 640;
        const faintest = [];
        for (const vertical of [false, true]) {
          for (let offset = 0; offset < 5; ++offset) {
            surface.fillStyle = '#000000';
            surface.fillRect(0, 0, 640, 480);
            surface.fillStyle = '#ffffff';
            for (let k = offset; k < (vertical ? 640 : 480); k += 5) {
              if (vertical) surface.fillRect(k, 0, 1, 480); else surface.fillRect(0, k, 640, 1);
            }
            window.fwLayout();
            const data = shownContext.getImageData(0, 0, canvas.width, canvas.height).data;
            for (let k = offset; k < (vertical ? 640 : 480); k += 5) {
              // The brightest shown pixel near the line's place, along the
              // middle of the other direction.
              const centre = (k + 0.5) * scale;
              let brightest = 0;
              for (let p = Math.max(0, Math.floor(centre) - 1); p <= Math.floor(centre) + 1; ++p) {
                const x = vertical ? p : Math.floor(canvas.width / 2);
                const y = vertical ? Math.floor(canvas.height / 2) : p;
                if (x >= canvas.width || y >= canvas.height) continue;
                brightest = Math.max(brightest, data[(y * canvas.width + x) * 4]);
              }
              faintest.push([vertical ? 'column' : 'row', k, brightest]);
            }
          }
        }
        return faintest.filter((entry) => entry[2] < 80);
      });
      assert.deepEqual(faint, [], 'surface lines (kind, place, brightness) lost on the canvas');
      await sized.close();
    });
  }

  // ---- Touch ------------------------------------------------------------------------
  // A touch-only page of that size on the editor's access prompt, which waits
  // for keys: EDITER tapped until it is drawn selected, then "Modifier ou
  // Ajouter". tap(x, y) taps a surface point.
  const touchAtAccessPrompt = async (width, height) => {
    const touch = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true });
    const page = await openPage(touch, pageUrl);
    const tap = async (x, y) => {
      const [px, py] = await pagePoint(page, x, y);
      await page.touchscreen.tap(px, py);
    };
    await page.waitForTimeout(3000);  // the banner
    await waitFor('tab 3 by touch', async () => {
      if (same(await pixel(page, 300, 21), palette[colour.cream])) return true;
      await tap(260, 15);
      await page.waitForTimeout(500);
      return false;
    });
    await tap(470, 355);  // "Modifier ou Ajouter"
    await waitForColourIn(page, [400, 380, 600, 392], colour.darkGrey, 20, 'the access prompt');
    return { touch, page, tap };
  };

  await step('touch: the access code and a cell are typed through the input element, Échap gives Esc', async () => {
    const { touch, page, tap } = await touchAtAccessPrompt(1024, 800);
    const keysShown = () => page.waitForSelector('#keys:not([hidden])', { timeout: stateTimeoutMs });
    const keysGone = () => page.waitForSelector('#keys', { state: 'hidden', timeout: stateTimeoutMs });
    await keysShown();
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    await page.fill('#keys', 'kiwa');  // as an on-screen keyboard types: input events
    await page.press('#keys', 'Enter');
    await waitForColour(page, 32, 56, colour.lightRed, 'the keyboard entry screen');
    await page.fill('#keys', 'H7');
    await page.press('#keys', 'Enter');
    await waitForColourIn(page, [56, 113, 625, 155], colour.lightMagenta, 200, 'the values of H7');
    await keysGone();
    await page.waitForTimeout(300);
    await tap(76, 120);
    await waitForColourIn(page, firstUpperCell, colour.blue, 1, 'the text field');
    await keysShown();
    await page.fill('#keys', '9');
    await page.press('#keys', 'Enter');
    await waitForColourIn(page, firstLowerCell, colour.blue, 1, 'the text field below');
    await page.tap('#escape');
    await keysGone();
    const persistsBefore = await page.evaluate(() => Module.fwWeb.persists);
    await page.waitForTimeout(300);
    await tap(278, 206);  // "Valider"
    await waitForColour(page, 419, 363, colour.lightGreen, 'the editor after the store');
    await page.waitForFunction((n) => Module.fwWeb.persists > n, persistsBefore, { timeout: stateTimeoutMs });
    assert.deepEqual(csvValue(await exportedCsv(page), 'H7', 0, 3), [9, 0]);
    await touch.close();
  });

  await step('touch: leaving while keys are typed asks first; a tap beside the canvas gives Esc', async () => {
    const { touch, page, tap } = await touchAtAccessPrompt(1400, 800);
    await page.waitForSelector('#keys:not([hidden])', { timeout: stateTimeoutMs });
    const asked = new Promise((resolve) => page.once('dialog', (dialog) => {
      resolve(dialog.type());
      dialog.dismiss();  // stay on the page
    }));
    await page.close({ runBeforeUnload: true });
    assert.equal(await asked, 'beforeunload');
    assert.equal(page.isClosed(), false);
    // Beside the canvas: the stage's margin, left of it.
    const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().left);
    assert.ok(box > 40, 'a margin beside the canvas');
    await page.touchscreen.tap(box / 2, 300);
    await page.waitForSelector('#keys', { state: 'hidden', timeout: stateTimeoutMs });
    // Esc left the prompt: the editor waits for a click again.
    await waitForColour(page, 419, 363, colour.lightGreen, 'the editor after Esc');
    await touch.close();
  });

  // ---- The address of a fit --------------------------------------------------------
  await step('the address opens CALCULER at the asked fit; the button copies the address of the fit shown', async () => {
    const shared = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1,
                                              permissions: ['clipboard-read', 'clipboard-write'] });
    const url = new URL(pageUrl);
    url.search = '?cote=45&alesage=H7&arbre=p6';
    const page = await openPage(shared, url.href);
    // The fit on the screen, as the button copies it (the screen takes the
    // asked fit when CALCULER opens, right after the first frame).
    const copiedFit = async (target) => {
      await target.evaluate(() => { document.getElementById('notice').textContent = ''; });
      await target.click('#share');
      await target.waitForFunction(() => /^Adresse copiée/.test(document.getElementById('notice').textContent),
                                   null, { timeout: stateTimeoutMs });
      const address = new URL(await target.evaluate(() => navigator.clipboard.readText()));
      return [address, ['cote', 'alesage', 'arbre'].map((name) => address.searchParams.get(name))];
    };
    let copied;
    await waitFor('the asked fit', async () => {
      const [address, fit] = await copiedFit(page);
      copied = address;
      return fit[0] === '45';
    });
    assert.deepEqual(['cote', 'alesage', 'arbre'].map((name) => copied.searchParams.get(name)),
                     ['45', 'H7', 'p6']);
    assert.equal(copied.pathname, url.pathname);
    await page.close();

    const unknown = new URL(pageUrl);
    unknown.search = '?cote=45&alesage=Q77&arbre=p6';
    const other = await openPage(shared, unknown.href);
    await other.waitForFunction(() => /inconnu/.test(document.getElementById('notice').textContent),
                                null, { timeout: stateTimeoutMs });
    assert.match(await other.textContent('#notice'), /^Adresse : alésage « Q77 » inconnu ; valeurs par défaut affichées\.$/);
    const [, fallback] = await copiedFit(other);
    assert.deepEqual(fallback, ['45', 'H7', 'p6']);
    await shared.close();
  });

  // ---- Loading failures ------------------------------------------------------------
  const failures = [
    ['the program\'s code', /fitwright\.[0-9a-f]{12}\.js$/, 'js'],
    ['the WebAssembly', /fitwright\.[0-9a-f]{12}\.wasm$/, 'wasm'],
    ['the shipped tables', /fitwright\.[0-9a-f]{12}\.data$/, 'data'],
  ];
  for (const [what, pattern, extension] of failures) {
    await step(`a missing file (${what}) says in French which one and what to do`, async () => {
      const broken = await browser.newContext({ viewport: { width: 1000, height: 800 }, serviceWorkers: 'block' });
      await broken.route(pattern, (route) => route.fulfill({ status: 404, body: 'absent' }));
      const page = await broken.newPage();
      currentPage = page;
      await page.goto(pageUrl);
      await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
      const text = await page.textContent('#ended-text');
      assert.match(text, new RegExp(`^Le fichier « fitwright\\.[0-9a-f]{12}\\.${extension} » de la page est introuvable`));
      assert.match(text, /bash tools\/web\.sh/);
      assert.equal(await page.isHidden('#loading'), true);
      assert.equal(await page.isEnabled('#restart'), true);
      await broken.close();
    });
  }
  await step('opened from the disk, the page says it must be served and gives the command', async () => {
    const disk = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await disk.newPage();
    currentPage = page;
    await page.goto(`file://${process.env.FITWRIGHT_SITE_DIR}/index.html`);
    await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
    const text = await page.textContent('#ended-text');
    assert.match(text, /^Cette page doit être servie par un serveur web/);
    assert.ok(text.includes(`python3 -m http.server 8000 --bind 127.0.0.1 --directory "${process.env.FITWRIGHT_SITE_DIR}"`), text);
    await disk.close();
  });
} finally {
  await browser.close();
}

// Figures of this run (not checked): load time to the first drawn frame, and
// the free search with the screen's defaults until its list is shown.
console.log(`first frame after ${Math.round(measures.firstFrameMs)} ms (fresh profile), ` +
            `${Math.round(measures.reloadFirstFrameMs)} ms after a reload; ` +
            `free search ${Math.round(measures.searchMs)} ms from the release of the click to the list; ` +
            `idle: ${measures.idleWakeups.toFixed(2)} wake-ups and ${measures.idleFrames} animation frames a second`);
process.exit(failures.length === 0 ? 0 : 1);
