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
  const touchAtAccessPrompt = async (width, height, deviceScaleFactor = 1) => {
    const touch = await browser.newContext({ viewport: { width, height }, deviceScaleFactor,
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

  await step('a 360 x 640 phone: the bar, the key input element and the menu stand whole on the screen', async () => {
    const { touch, page } = await touchAtAccessPrompt(360, 640, 2);
    await page.waitForSelector('#keys:not([hidden])', { timeout: stateTimeoutMs });
    // Every element shown in the bar, and the canvas: its box inside the
    // screen, none over another, none cut by the bar.
    const boxes = (selector) => page.evaluate((query) => Array.from(document.querySelectorAll(query))
      .filter((element) => element.getClientRects().length > 0)
      .map((element) => {
        const box = element.getBoundingClientRect();
        return { id: element.id || element.tagName, left: box.left, top: box.top, right: box.right, bottom: box.bottom };
      }), selector);
    const outside = (list) => list.filter((b) => b.left < 0 || b.top < 0 || b.right > 360 || b.bottom > 640)
      .map((b) => `${b.id} ${Math.round(b.left)},${Math.round(b.top)}-${Math.round(b.right)},${Math.round(b.bottom)}`);
    const overlapping = (list) => {
      const pairs = [];
      for (let i = 0; i < list.length; ++i)
        for (let j = i + 1; j < list.length; ++j) {
          const [a, b] = [list[i], list[j]];
          if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) pairs.push(`${a.id}/${b.id}`);
        }
      return pairs;
    };
    const bar = await boxes('#bar > *');
    assert.ok(bar.some((b) => b.id === 'keys'), 'the key input element is shown');
    assert.deepEqual(outside([...bar, ...(await boxes('#canvas'))]), [], 'off the screen');
    assert.deepEqual(overlapping(bar), [], 'over each other');
    assert.equal(await page.evaluate(() => {
      const bar = document.getElementById('bar');
      return bar.scrollWidth <= bar.clientWidth;
    }), true, 'the bar holds its content');
    const keys = (await boxes('#keys'))[0];
    assert.ok(keys.right - keys.left >= 80, 'the key input element has room to type');
    // The menu opened: all of its items on the screen, the bar's buttons
    // that did not fit among them.
    await page.tap('#menu-button');
    await page.waitForSelector('#menu:not([hidden])');
    const items = await boxes('#menu > button');
    assert.deepEqual(outside(items), [], 'menu items off the screen');
    const all = [...bar, ...items].map((b) => b.id);
    for (const id of ['escape', 'share', 'menu-button', 'export', 'import', 'reset'])
      assert.ok(all.includes(id), `${id} in the bar or the menu (${all.join(' ')})`);
    await touch.close();
  });
}
