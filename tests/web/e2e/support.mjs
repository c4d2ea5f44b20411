// What the end-to-end test's feature files share: the environment run.sh
// sets, the program's palette, reading the surface's pixels, the pointer and
// keys, the program's states (first frame, tabs, the editor's positions), the
// native program's picture, the tables as CSV, and step(), which reports one
// check and keeps the page's picture on a failure.
//
// Everything is read back from the canvas pixels, at the places the screens
// fix: tab sample points, the search's counter line and result list, the
// editor's value cells. Waits are for screen states, never for durations.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

export const pageUrl = process.env.FITWRIGHT_PAGE_URL;
export const page2Url = process.env.FITWRIGHT_PAGE2_URL;  // the same page shipping other tables
export const executablePath = process.env.CHROMIUM;
export const searchShot = process.env.FITWRIGHT_SEARCH_SHOT;
assert.ok(pageUrl, 'FITWRIGHT_PAGE_URL is not set');
assert.ok(executablePath, 'CHROMIUM is not set');
assert.ok(page2Url, 'FITWRIGHT_PAGE2_URL is not set');

export const stateTimeoutMs = 30000;  // longest wait for a screen state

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
export const palette = Array.from({ length: 16 }, (_, i) => defaultRgb6(i).map(expand));
palette[7] = [248 >> 2, 248 >> 2, 123 >> 2].map(expand);
palette[3] = [34 >> 2, 34 >> 2, 34 >> 2].map(expand);
export const colour = {
  black: 0, blue: 1, cream: 7, darkGrey: 8, lightGreen: 10, lightRed: 12, lightMagenta: 13, white: 15,
};

export const tabSamples = [[90, 21], [200, 21], [300, 21], [400, 21], [500, 21]];

// On a failure the page's picture goes to FITWRIGHT_FAILURE_SHOT, if set.
const failureShot = process.env.FITWRIGHT_FAILURE_SHOT;
let currentPage = null;
// The page whose picture a failure keeps.
export function watch(page) {
  currentPage = page;
}
export async function step(name, body) {
  try {
    await body();
    console.log(`ok - ${name}`);
  } catch (error) {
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
export async function region(page, x1, y1, x2, y2) {
  const data = await page.evaluate(([x, y, w, h]) => {
    const surface = window.Module && Module.fwWeb && Module.fwWeb.surface;
    if (!surface) return [];
    return Array.from(surface.getContext('2d').getImageData(x, y, w, h).data);
  }, [x1, y1, x2 - x1 + 1, y2 - y1 + 1]);
  const out = [];
  for (let i = 0; i < data.length; i += 4) out.push([data[i], data[i + 1], data[i + 2]]);
  return out;
}

export async function pixel(page, x, y) {
  return (await region(page, x, y, x, y))[0] || [-1, -1, -1];
}

export const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
export const count = (pixels, index) => pixels.filter((p) => same(p, palette[index])).length;

export async function waitFor(what, test, timeoutMs = stateTimeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export async function waitForColour(page, x, y, index, what) {
  await waitFor(what, async () => same(await pixel(page, x, y), palette[index]));
}

export async function waitForColourIn(page, box, index, minimum, what) {
  await waitFor(what, async () => count(await region(page, ...box), index) >= minimum);
}

// ---- Pointer and keys --------------------------------------------------------

// The page point at the centre of surface pixel (x, y).
export async function pagePoint(page, x, y) {
  const box = await page.evaluate(() => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height];
  });
  return [box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480];
}

export async function moveTo(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
}

// Moves the pointer to (x, y) and waits until the program draws it there:
// every screen shows its pointer once it waits for a click (the arrow's
// black outline; black is no colour of the screens themselves).
export async function pointTo(page, x, y) {
  await moveTo(page, x, y);
  await waitForColourIn(page, [x, y, Math.min(x + 15, 639), Math.min(y + 15, 479)], colour.black, 4,
                        `the pointer at ${x}, ${y}`);
}

// A click once the screen waits for one (a click while it is still drawing
// is lost, as with a real mouse).
export async function click(page, x, y) {
  await pointTo(page, x, y);
  await page.mouse.down();
  await page.waitForTimeout(60);  // a press the program's polls can see
  await page.mouse.up();
}

export async function typeKeys(page, text) {
  await page.keyboard.type(text, { delay: 80 });
}

export async function press(page, key) {
  await page.keyboard.press(key, { delay: 40 });
}

// ---- Program states ----------------------------------------------------------

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.fwWeb && Module.fwWeb.frames > 0,
                             null, { timeout: stateTimeoutMs });
  return page.evaluate(() => Module.fwWeb.firstFrameMs);
}

export async function tabColours(page) {
  const out = [];
  for (const [x, y] of tabSamples) out.push(await pixel(page, x, y));
  return out;
}

// Clicks tab k (1..5) until it is drawn selected; the first tab's banner may
// take the first click.
export async function openTab(page, k) {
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
export async function openPosition(page, name, { askCode }) {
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

export const valueRows = [11, 113, 625, 155];  // both rows of values, name column included
export const firstUpperCell = [55, 113, 97, 133];  // upper deviation, up to 3 mm
export const firstLowerCell = [55, 135, 97, 155];  // lower deviation, up to 3 mm

export async function decodePng(page, path) {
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

export function pngRegion(png, x1, y1, x2, y2) {
  const out = [];
  for (let y = y1; y <= y2; ++y)
    for (let x = x1; x <= x2; ++x) {
      const i = (y * png.width + x) * 4;
      out.push([png.data[i], png.data[i + 1], png.data[i + 2]]);
    }
  return out;
}

export function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (!same(a[i], b[i])) ++n;
  return n;
}

// ---- The tables kept in the browser -------------------------------------------

// The upper and lower deviation of a position over a size range, µm, from the
// CSV of the tables (`fitwright-db dump` form).
export function csvValue(csv, position, overMm, upToMm) {
  for (const line of csv.split(/\r?\n/)) {
    const fields = line.split(',');
    if (fields[0] === position && Number(fields[1]) === overMm && Number(fields[2]) === upToMm)
      return [Number(fields[3]), Number(fields[4])];
  }
  return null;
}

// The browser copy's tables as the page's menu exports them.
export async function exportedCsv(page) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    (async () => {
      await page.click('#menu-button');
      await page.click('#export');
    })(),
  ]);
  return readFileSync(await download.path(), 'utf8');
}

// Imports a CSV text (or a file's bytes) through the menu; resolves with the
// notice shown.
export async function importCsv(page, text, name = 'tables.csv') {
  await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
  // The file chooser the menu's "Importer" opens, given its file.
  await page.setInputFiles('#import-file', { name, mimeType: 'text/csv', buffer: Buffer.from(text) });
  await page.waitForFunction(() => document.getElementById('notice').textContent !== '', null,
                             { timeout: stateTimeoutMs });
  return page.textContent('#notice');
}

export async function openPage(context, url) {
  const page = await context.newPage();
  watch(page);
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(url);
  await waitForFirstFrame(page);
  await waitForColour(page, 90, 21, colour.cream, 'the first tab');
  return page;
}

// Edits the upper deviation of range 1 of a position in the editor and
// stores it ("Valider"); waits until the store reached IndexedDB.
export async function storeFirstUpper(page, name, digits, { askCode }) {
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

// ---- The opening banner ----------------------------------------------------------

// Below the banner's field, under CALCULER's panels: its light magenta
// background, white once the banner is over.
export const bannerBox = [60, 465, 490, 468];
export const bannerRuns = async (page) => count(await region(page, ...bannerBox), colour.lightMagenta) > 100;

// The banner of a page just opened: it starts right after the first tab is drawn.
export const bannerStarted = (page) => waitFor('the banner', () => bannerRuns(page));

// Stops the banner of the first tab with a click beside it, and waits until
// it is gone.
export async function stopBanner(page) {
  await bannerStarted(page);
  await waitFor('the banner stopped', async () => {
    if (!(await bannerRuns(page))) return true;
    await click(page, 600, 440);
    return !(await bannerRuns(page));
  });
}
