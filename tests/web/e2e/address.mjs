// The page's address: a fit opened on CALCULER from it, an unknown name told
// in a notice with the first frame, "Copier le lien" copying the address of
// the fit shown, and a mini-Maxi search opened on CHERCHER and run.
import assert from 'node:assert/strict';

import {
  colour, openPage, pageUrl, stateTimeoutMs, step, waitFor, waitForColour, waitForFirstFrame, watch,
} from './support.mjs';

export async function run({ browser }) {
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
    // When the notice first shows, against the first frame.
    await shared.addInitScript(() => {
      new MutationObserver(() => {
        const notice = document.getElementById('notice');
        if (notice && !notice.hidden && window.fwNoticeMs === undefined) window.fwNoticeMs = performance.now();
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['hidden'] });
    });
    const other = await openPage(shared, unknown.href);
    await other.waitForFunction(() => /inconnu/.test(document.getElementById('notice').textContent),
                                null, { timeout: stateTimeoutMs });
    // With the first frame, not after the banner (some 30 s).
    const [firstFrameMs, noticeMs] = await other.evaluate(() => [Module.fwWeb.firstFrameMs, window.fwNoticeMs]);
    assert.ok(noticeMs - firstFrameMs < 1000, `the notice ${Math.round(noticeMs - firstFrameMs)} ms after the first frame`);
    assert.match(await other.textContent('#notice'), /^Adresse : alésage « Q77 » inconnu ; valeurs par défaut affichées\.$/);
    const [, fallback] = await copiedFit(other);
    assert.deepEqual(fallback, ['45', 'H7', 'p6']);
    await shared.close();
  });

  await step('jeumin and jeumax open CHERCHER in mini-Maxi mode and run that search', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
    const url = new URL(pageUrl);
    url.search = '?cote=30&jeumin=0&jeumax=45&alesage=H7';
    // CHERCHER opens at once, in place of the first tab.
    const page = await context.newPage();
    watch(page);
    await page.goto(url.href);
    await waitForFirstFrame(page);
    // The search ran when its selection loop turns the launch button green;
    // the first pair shown is the usual H7/g6, both bounds' rows highlighted.
    await waitForColour(page, 200, 21, colour.cream, 'CHERCHER selected');
    await waitForColour(page, 155, 338, colour.lightGreen, 'the end of the search');
    await waitForColour(page, 320, 100, 11, 'the minimum clearance highlighted (light cyan)');
    const fit = await page.evaluate(() => Module.fwWeb.callText('fw_web_fit_on_screen', []).split('\n'));
    assert.deepEqual(fit, ['30', 'H7', 'g6']);
    await context.close();
  });
}
