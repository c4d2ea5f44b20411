// A first visit in a fresh profile: the page loads and draws, the canvas
// fits the window with crisp pixels, the idle program sleeps, a tab is
// clicked, keys stay with the program, and a search draws what the native
// program draws. Leaves the page open for the editor's checks.
import assert from 'node:assert/strict';

import {
  click, colour, count, decodePng, differing, openTab, pageUrl, palette, pixel, pngRegion, pointTo,
  press, region, same, searchShot, stateTimeoutMs, step, tabColours, waitFor, waitForColour,
  waitForFirstFrame, watch,
} from './support.mjs';

export async function run({ browser, measures }) {
  // A fresh profile: IndexedDB starts empty, the shipped database is seeded.
  const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
  // Animation frames the page asks for, counted.
  await context.addInitScript(() => {
    window.fwFrameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => { window.fwFrameRequests += 1; return request(callback); };
  });
  const page = await context.newPage();
  watch(page);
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
    // (Tab is the browser's: it moves the focus to the bar, see keyboard.mjs.)
    const keys = ['ArrowDown', 'PageDown', 'Space', 'Backspace', 'F1', 'a'];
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
  return { context, page };
}
