// Failures before the program runs: each missing file of the program named in
// French with what to do, and the page opened from the disk.
import assert from 'node:assert/strict';

import { pageUrl, stateTimeoutMs, step, watch } from './support.mjs';

export async function run({ browser }) {
  const failures = [
    ['the program\'s code', /fitwright\.[0-9a-f]{12}\.js$/, 'js'],
    ['the WebAssembly', /fitwright\.[0-9a-f]{12}\.wasm$/, 'wasm'],
    ['the shipped tables', /fitwright\.[0-9a-f]{12}\.data$/, 'data'],
  ];
  for (const [what, pattern, extension] of failures) {
    await step(`a missing file (${what}) says in French which one and what to do`, async () => {
      const broken = await browser.newContext({ viewport: { width: 1000, height: 800 }, serviceWorkers: 'block' });
      await broken.route(pattern, (route) => route.fulfill({ status: 404, body: 'absent' }));
      const page = await broken.newPage();
      watch(page);
      await page.goto(pageUrl);
      await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
      const text = await page.textContent('#ended-text');
      assert.match(text, new RegExp(`^Le fichier « fitwright\\.[0-9a-f]{12}\\.${extension} » de la page est introuvable`));
      assert.match(text, /bash tools\/web\.sh/);
      assert.equal(await page.isHidden('#loading'), true);
      assert.equal(await page.isEnabled('#restart'), true);
      await broken.close();
    });
  }
  await step('opened from the disk, the page says it must be served and gives the command', async () => {
    const disk = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await disk.newPage();
    watch(page);
    await page.goto(`file://${process.env.FITWRIGHT_SITE_DIR}/index.html`);
    await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
    const text = await page.textContent('#ended-text');
    assert.match(text, /^Cette page doit être servie par un serveur web/);
    assert.ok(text.includes(`python3 -m http.server 8000 --bind 127.0.0.1 --directory "${process.env.FITWRIGHT_SITE_DIR}"`), text);
    await disk.close();
  });
}
