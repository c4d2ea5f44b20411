// The values to take away in the page: the line under the canvas (read from
// the accessibility tree) follows the fit shown, "Copier les valeurs" puts the
// saved text on the clipboard, "Enregistrer l'image" downloads the 640 x 480
// picture and "Imprimer" lays out the picture and the values for printing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { openPage, pageUrl, stateTimeoutMs, step } from './support.mjs';

const summary = 'Ø45 H7/g6 : jeu maxi 50 µm, jeu mini 9 µm, jeu moyen 29.5 µm, ajustement avec jeu';

export async function run({ browser }) {
  await step('the values line reads the fit shown; the buttons save, copy and print it', async () => {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1,
                                               permissions: ['clipboard-read', 'clipboard-write'],
                                               acceptDownloads: true });
    const url = new URL(pageUrl);
    url.search = '?cote=45&alesage=H7&arbre=g6';
    const page = await openPage(context, url.href);
    await page.waitForFunction((text) => document.getElementById('values').textContent === text, summary,
                               { timeout: stateTimeoutMs });
    const tree = await page.locator('body').ariaSnapshot();
    assert.ok(tree.includes(summary), `the accessibility tree holds the values:\n${tree}`);
    assert.match(tree, /img "Écran de fitwright"/);
    assert.equal(await page.getAttribute('#values', 'aria-live'), 'polite');

    await page.click('#copy-values');
    await page.waitForFunction(() => /^Valeurs copiées/.test(document.getElementById('notice').textContent),
                               null, { timeout: stateTimeoutMs });
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.ok(copied.startsWith('Ajustement Ø45 H7/g6\nCote nominale : 45 mm\n'), copied);
    for (const line of ['  cotes limites : 45.025 / 45.000 mm\n', '  cotes limites : 44.991 / 44.975 mm\n',
                        '  tolérance : IT7 = 25 µm\n', '  tolérance : IT6 = 16 µm\n', 'Ajustement avec jeu\n',
                        "Tolérance de l'ajustement : 41 µm\n", 'Valeurs : palier ISO de 40 à 50 mm\n'])
      assert.ok(copied.includes(line), `${line} in\n${copied}`);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-image')]);
    assert.match(download.suggestedFilename(), /^fitwright-\d{4}-\d\d-\d\d-\d{6}\.png$/);
    const png = readFileSync(await download.path());
    assert.equal(png.subarray(1, 4).toString('latin1'), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 480], 'the picture is 640 x 480');

    // F2 and Ctrl+C on the picture do the same.
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.focus('#canvas');
    const [byKey] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F2')]);
    assert.match(byKey.suggestedFilename(), /^fitwright-.*\.png$/);
    await page.keyboard.press('Control+c');
    await page.waitForFunction((text) => navigator.clipboard.readText().then((got) => got === text), copied,
                               { timeout: stateTimeoutMs });

    await page.evaluate(() => { window.print = () => { window.fwPrinted = true; }; });
    await page.click('#print');
    await page.waitForFunction(() => window.fwPrinted === true, null, { timeout: stateTimeoutMs });
    const sheet = await page.evaluate(() => {
      const element = document.getElementById('takeaway-sheet');
      const picture = element.querySelector('img');
      return { picture: picture ? picture.src.slice(0, 22) : '', text: element.querySelector('pre').textContent };
    });
    assert.equal(sheet.picture, 'data:image/png;base64,');
    assert.equal(sheet.text, copied);
    await context.close();
  });
}
