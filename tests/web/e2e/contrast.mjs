// The projector palette in the page: "Contraste renforcé" on the fifth tab is
// kept in the browser and in force at the next visit.
import assert from 'node:assert/strict';

import { click, openPage, openTab, pageUrl, press, stateTimeoutMs, step } from './support.mjs';

// The texts drawn at (x, y) since the trace was started: [colour, text].
const tracedAt = (page, x, y) => page.evaluate(([px, py]) => Module.fwWeb.trace
  .filter((t) => t[1] === px && t[2] === py).map((t) => [t[3], t[4]]), [x, y]);

export async function run({ browser }) {
  await step('"Contraste renforcé" is kept in the browser and in force at the next visit', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const page = await openPage(context, pageUrl);
    await openTab(page, 5);
    await page.evaluate(() => { Module.fwWeb.trace = []; });
    await click(page, 400, 70);
    await page.waitForFunction(() => localStorage.getItem('fitwright.contraste-renforce') === 'oui', null,
                               { timeout: stateTimeoutMs });
    await page.close();

    const again = await openPage(context, pageUrl);
    await again.evaluate(() => { Module.fwWeb.trace = []; });
    await openTab(again, 5);
    await again.waitForFunction(() => Module.fwWeb.trace.some((t) => t[4] === 'oui'), null,
                                { timeout: stateTimeoutMs });
    // The quit dialog's words, dark grey on light magenta, are black.
    await press(again, 'Escape');
    await again.waitForFunction(() => Module.fwWeb.trace.some((t) => t[4] === 'uitter ou '), null,
                                { timeout: stateTimeoutMs });
    const words = await tracedAt(again, 234, 222);
    assert.deepEqual(words, [[0, 'uitter ou ']]);
    await context.close();
  });
}
