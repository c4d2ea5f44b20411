// The first tab's opening banner: what it costs the browser (the renderer's
// CPU time over its first 3 s, against an empty page in the same run), a
// menu action during it taking effect at once (the banner stops), and a
// return to the shipped tables confirmed during it surviving an immediate
// reload.
import assert from 'node:assert/strict';

import {
  bannerRuns, bannerStarted, csvValue, exportedCsv, importCsv, openPage, pageUrl, step, waitFor,
  waitForFirstFrame,
} from './support.mjs';

// The renderer's CPU time (s) over ms milliseconds, from chromium's own
// metrics (Performance.getMetrics, ProcessTime), and the frames drawn then.
async function rendererCpu(context, page, ms) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const processTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ProcessTime').value;
  const frames = () => page.evaluate(() => (window.Module && Module.fwWeb ? Module.fwWeb.frames : 0));
  const [cpu0, frames0] = [await processTime(), await frames()];
  await page.waitForTimeout(ms);
  const [cpu1, frames1] = [await processTime(), await frames()];
  await cdp.detach();
  return { cpuS: cpu1 - cpu0, frames: frames1 - frames0 };
}

export async function run({ browser, measures }) {
  await step('the banner\'s first 3 s cost the renderer little CPU, against an empty page in the same run', async () => {
    const windowMs = 3000;
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const empty = await context.newPage();
    await empty.setContent('<!doctype html><html lang="fr"><title>vide</title><body></body></html>');
    const emptyCost = await rendererCpu(context, empty, windowMs);
    await empty.close();
    const page = await context.newPage();
    await page.goto(pageUrl);
    await waitForFirstFrame(page);
    const banner = await rendererCpu(context, page, windowMs);
    assert.equal(await bannerRuns(page), true, 'the banner still runs after 3 s');
    measures.bannerCpu = banner.cpuS / (windowMs / 1000);
    measures.emptyCpu = emptyCost.cpuS / (windowMs / 1000);
    measures.bannerFps = banner.frames / (windowMs / 1000);
    // The banner scrolls a pixel every 10 ms; the page draws it at most about
    // 30 times a second, and only the changed rows.
    assert.ok(measures.bannerFps <= 40, `${measures.bannerFps.toFixed(1)} frames a second`);
    // A fifth of a core at most beyond the empty page (drawing the whole
    // surface at every step took a third of a core; the window takes 2.5 %).
    assert.ok(measures.bannerCpu - measures.emptyCpu <= 0.2,
              `the banner costs ${(100 * measures.bannerCpu).toFixed(1)} % of a core`);
    await context.close();
  });

  await step('a menu action during the banner takes effect at once and stops the banner', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const first = await openPage(context, pageUrl);
    const shipped = await exportedCsv(first);
    await first.close();
    const page = await openPage(context, pageUrl);
    await bannerStarted(page);
    const edited = shipped.replace(/^H7,18,30,21,0$/m, 'H7,18,30,23,0');
    assert.notEqual(edited, shipped);
    // The banner runs for about 30 s: 5 s is "at once" with a margin.
    const notice = await importCsv(page, edited);
    assert.match(notice, /^Tables importées/);
    await waitFor('the banner stopped', async () => !(await bannerRuns(page)), 5000);
    assert.deepEqual(csvValue(await exportedCsv(page), 'H7', 18, 30), [23, 0]);
    await page.close();

    // A return to the shipped tables confirmed during the banner, the page
    // reloaded at once: the reload has the shipped tables.
    const again = await openPage(context, pageUrl);
    await bannerStarted(again);
    await again.click('#menu-button');
    await again.click('#reset');
    await again.click('#ask-buttons button:text("Reprendre les tables livrées")');
    await again.reload();
    await waitForFirstFrame(again);
    assert.deepEqual(csvValue(await exportedCsv(again), 'H7', 18, 30), [21, 0]);
    await context.close();
  });
}
