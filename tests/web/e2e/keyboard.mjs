// The bar and the Tables menu from the keyboard: Tab leaves the canvas for
// the bar with a visible focus (unless keys were typed on the canvas: then
// Tab is the program's), Enter and Space open the menu, Up and Down go
// through it, Esc closes it without reaching the program, Esc in the bar goes
// back to the canvas, whose keys stay the program's.
import assert from 'node:assert/strict';

import {
  click, colour, openPage, pageUrl, palette, pixel, press, same, step, stopBanner, waitForColour,
} from './support.mjs';

const focused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
// The focus ring of the focused element: its outline style and width (px).
const ring = (page) => page.evaluate(() => {
  const style = getComputedStyle(document.activeElement);
  return [style.outlineStyle, parseFloat(style.outlineWidth)];
});

export async function run({ browser }) {
  await step('keyboard: Tab reaches the bar, Enter and Space open the Tables menu, Esc closes it without reaching the program', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const page = await openPage(context, pageUrl);
    await stopBanner(page);
    assert.equal(await focused(page), 'canvas');
    await press(page, 'Tab');
    assert.equal(await focused(page), 'escape', 'Tab from the canvas goes to the bar');
    const [style, width] = await ring(page);
    assert.ok(style !== 'none' && width >= 2, `a visible focus ring (${style} ${width}px)`);
    for (let k = 0; k < 6 && (await focused(page)) !== 'menu-button'; ++k) await press(page, 'Tab');
    assert.equal(await focused(page), 'menu-button');

    const quitDialogShown = async () => same(await pixel(page, 300, 210), palette[colour.lightMagenta]);
    for (const key of ['Enter', 'Space']) {
      await press(page, key);
      assert.equal(await page.isVisible('#menu'), true, `${key} opens the menu`);
      assert.equal(await page.getAttribute('#menu-button', 'aria-expanded'), 'true');
      assert.equal(await focused(page), 'export', 'the first item takes the focus');
      await press(page, 'ArrowDown');
      assert.equal(await focused(page), 'import');
      await press(page, 'ArrowUp');
      assert.equal(await focused(page), 'export');
      await press(page, 'Escape');
      assert.equal(await page.isHidden('#menu'), true, 'Esc closes the menu');
      assert.equal(await focused(page), 'menu-button');
      await page.waitForTimeout(800);  // the program's next waits, had it seen the key
      assert.equal(await quitDialogShown(), false, 'Esc with the menu open reached the program');
    }
    // Esc in the bar goes back to the canvas, still without the program.
    await press(page, 'Escape');
    assert.equal(await focused(page), 'canvas');
    await page.waitForTimeout(800);
    assert.equal(await quitDialogShown(), false, 'Esc in the bar reached the program');
    // On the canvas, Esc is the program's again: its quit dialog.
    await press(page, 'Escape');
    await waitForColour(page, 300, 210, colour.lightMagenta, 'the quit dialog');
    await context.close();
  });

  await step('keyboard: once keys are typed on the canvas, Tab and Shift+Tab are the program\'s (its fields\' focus frame)', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const page = await openPage(context, pageUrl);
    await stopBanner(page);
    await page.evaluate(() => {
      window.fwTabs = [];
      window.addEventListener('keydown', (event) => {
        if (event.key === 'Tab') window.fwTabs.push(event.defaultPrevented);
      });
    });
    await press(page, 'ArrowDown');
    await press(page, 'Tab');
    await press(page, 'Shift+Tab');
    assert.equal(await focused(page), 'canvas');
    assert.deepEqual(await page.evaluate(() => window.fwTabs), [true, true], 'Tab and Shift+Tab taken by the program');
    // A press on the canvas starts over: Tab goes to the bar again.
    await click(page, 600, 440);
    await press(page, 'Tab');
    assert.equal(await focused(page), 'escape');
    await context.close();
  });
}
