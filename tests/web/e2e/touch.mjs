// A touch-only page: the access code and a cell typed through the bar's input
// element, Échap, leaving while keys are typed, a tap beside the canvas.
import assert from 'node:assert/strict';

import {
  click, colour, csvValue, exportedCsv, firstLowerCell, firstUpperCell, openPage, pagePoint,
  pageUrl, palette, pixel, same, stateTimeoutMs, step, waitFor, waitForColour, waitForColourIn,
} from './support.mjs';

export async function run({ browser }) {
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
}
