// Typed entry on the page: a whole fit typed on the keyboard in CALCULER,
// Shift+Tab moving the focus frame, a size typed on a touch screen through
// the page's input element, and a typed size with decimals in the address.
import assert from 'node:assert/strict';

import {
  click, colour, count, openPage, pagePoint, pageUrl, palette, pixel, press, region, same,
  stateTimeoutMs, step, typeKeys, waitFor,
} from './support.mjs';

// The banner's row, white once it has stopped.
const bannerRow = [50, 446, 500, 462];

// The last text drawn at (x, y) in that colour, from the page's trace.
async function lastText(page, x, y, index) {
  return page.evaluate(([tx, ty, ti]) => {
    const found = Module.fwWeb.trace.filter((t) => t[1] === tx && t[2] === ty && t[3] === ti);
    return found.length > 0 ? found[found.length - 1][4] : null;
  }, [x, y, index]);
}

// Stops CALCULER's banner with a click (or a tap) below the panels, where the
// screen then has nothing to act on.
async function stopBanner(page, tapAt) {
  await waitFor('the end of the banner', async () => {
    await tapAt(600, 440);
    await page.waitForTimeout(500);
    const pixels = await region(page, ...bannerRow);
    return count(pixels, colour.white) === pixels.length;
  });
}

export async function run({ browser }) {
  await step('typing: "45 H7/g6" and Enter set the fit; Shift+Tab moves the focus frame', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const page = await openPage(context, pageUrl);
    await stopBanner(page, (x, y) => click(page, x, y));
    await page.evaluate(() => { Module.fwWeb.trace = []; });
    await typeKeys(page, '45 H7/g6');
    await press(page, 'Enter');
    await waitFor('the typed fit', async () => (await lastText(page, 325, 68, colour.darkGrey)) === '50 µ');
    assert.equal(await lastText(page, 150, 68, colour.darkGrey), '45');
    assert.equal(await lastText(page, 160, 118, colour.darkGrey), 'H7');
    assert.equal(await lastText(page, 160, 178, colour.darkGrey), 'g6');
    assert.equal(await lastText(page, 325, 118, colour.darkGrey), '9 µ');
    // The frame's left side beside the size's field, then the shaft's.
    assert.ok(same(await pixel(page, 128, 72), palette[colour.blue]), 'the size framed');
    await press(page, 'Shift+Tab');
    await waitFor('the shaft framed', async () => same(await pixel(page, 148, 183), palette[colour.blue]));
    assert.ok(!same(await pixel(page, 128, 72), palette[colour.blue]), 'the size no longer framed');
    await context.close();
  });

  await step('typing on a touch screen: a tap on the size opens the input element, "45,5" gives 45.5 mm', async () => {
    const touch = await browser.newContext({ viewport: { width: 1024, height: 800 }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true });
    const page = await openPage(touch, pageUrl);
    const tap = async (x, y) => {
      const [px, py] = await pagePoint(page, x, y);
      await page.touchscreen.tap(px, py);
    };
    await stopBanner(page, tap);
    await page.evaluate(() => { Module.fwWeb.trace = []; });
    await tap(160, 72);
    await page.waitForSelector('#keys:not([hidden])', { timeout: stateTimeoutMs });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
    await page.fill('#keys', '45,5');
    await page.press('#keys', 'Enter');
    await waitFor('the typed size', async () => (await lastText(page, 150, 68, colour.darkGrey)) === '45.5');
    await page.waitForSelector('#keys', { state: 'hidden', timeout: stateTimeoutMs });
    await touch.close();
  });

  await step('typing: the address takes a size with decimals, as "Copier le lien" writes it', async () => {
    const shared = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1,
                                              permissions: ['clipboard-read', 'clipboard-write'] });
    const url = new URL(pageUrl);
    url.search = '?cote=45.5&alesage=H7&arbre=g6';
    const page = await openPage(shared, url.href);
    let fit = null;
    await waitFor('the asked fit', async () => {
      await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
      await page.click('#share');
      await page.waitForFunction(() => /^Adresse copiée/.test(document.getElementById('notice').textContent),
                                 null, { timeout: stateTimeoutMs });
      const address = new URL(await page.evaluate(() => navigator.clipboard.readText()));
      fit = ['cote', 'alesage', 'arbre'].map((name) => address.searchParams.get(name));
      return fit[0] === '45.5';
    });
    assert.deepEqual(fit, ['45.5', 'H7', 'g6']);
    await shared.close();
  });
}
