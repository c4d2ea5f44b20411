// A new deploy reaching open tabs: both tabs of the page offer "Nouvelle
// version disponible — Recharger"; the button in one of them activates the
// new deploy and reloads both, which then run it (its shipped tables).
import assert from 'node:assert/strict';
import { cpSync } from 'node:fs';

import { openPage, stateTimeoutMs, step, waitForFirstFrame } from './support.mjs';

const liveUrl = process.env.FITWRIGHT_LIVE_URL;
const liveDir = process.env.FITWRIGHT_LIVE_DIR;
const deploy2Dir = process.env.FITWRIGHT_DEPLOY2_DIR;

export async function run({ browser }) {
  await step('a new deploy is offered to two open tabs; "Recharger" activates it and reloads both', async () => {
    assert.ok(liveUrl && liveDir && deploy2Dir, 'FITWRIGHT_LIVE_URL, _LIVE_DIR and _DEPLOY2_DIR are needed');
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1 });
    const first = await openPage(context, liveUrl);
    // The first visit installs the worker; from the reload on it serves the tab.
    await first.evaluate(async () => { await navigator.serviceWorker.ready; });
    await first.reload();
    await waitForFirstFrame(first);
    const second = await openPage(context, liveUrl);
    const controlled = (page) => page.evaluate(() => navigator.serviceWorker.controller !== null);
    assert.deepEqual([await controlled(first), await controlled(second)], [true, true]);
    const versionBefore = await first.evaluate(() => Module.fwWeb.shippedVersion);

    cpSync(deploy2Dir, liveDir, { recursive: true });
    await first.evaluate(async () => { await (await navigator.serviceWorker.getRegistration()).update(); });
    for (const page of [first, second]) {
      await page.waitForSelector('#update:not([hidden])', { timeout: stateTimeoutMs });
      assert.equal((await page.textContent('#update')).replace(/\s+/g, ' ').trim(),
                   'Nouvelle version disponible — Recharger');
    }
    const reloads = [first, second].map((page) => page.waitForEvent('load', { timeout: stateTimeoutMs }));
    await first.click('#update-reload');
    await Promise.all(reloads);
    for (const page of [first, second]) {
      await waitForFirstFrame(page);
      assert.notEqual(await page.evaluate(() => Module.fwWeb.shippedVersion), versionBefore,
                      'the new deploy\'s shipped tables');
      assert.equal(await page.isHidden('#update'), true);
    }
    await context.close();
  });
}
