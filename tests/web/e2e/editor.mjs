// The editor on the first visit's page: a position stored in IndexedDB and
// found again after a reload, the end of the program through the quit dialog
// and a restart, and a broken copy of the database ending the program with
// its error until the shipped tables are taken again.
import assert from 'node:assert/strict';

import {
  click, colour, differing, firstLowerCell, firstUpperCell, openPosition, openTab, press, region,
  stateTimeoutMs, step, typeKeys, valueRows, waitForColour, waitForColourIn, waitForFirstFrame,
} from './support.mjs';

export async function run({ measures, context, page }) {
  let storedRows;
  await step('the editor stores an edited position', async () => {
    await press(page, 'Escape');  // leaves the search's selection loop
    await openTab(page, 3);
    await openPosition(page, 'H7', { askCode: true });
    const before = await region(page, ...firstUpperCell);
    await click(page, 76, 120);
    // The text field's caret (colour 1) blinks in the cell.
    await waitForColourIn(page, firstUpperCell, colour.blue, 1, 'the text field');
    await typeKeys(page, '7');
    await press(page, 'Enter');
    // Enter moves the field to the lower cell; Esc there ends the entry run.
    await waitForColourIn(page, firstLowerCell, colour.blue, 1, 'the text field below');
    await press(page, 'Escape');
    const persistsBefore = await page.evaluate(() => Module.fwWeb.persists);
    await click(page, 278, 206);  // "Valider"
    // Back in the editor once stored; the data folder then reaches IndexedDB.
    await waitForColour(page, 419, 363, colour.lightGreen, 'the editor after the store');
    await page.waitForFunction((n) => Module.fwWeb.persists > n && !Module.fwWeb.dirty(),
                               persistsBefore, { timeout: stateTimeoutMs });
    await openPosition(page, 'H7', { askCode: false });
    storedRows = await region(page, ...valueRows);
    const after = await region(page, ...firstUpperCell);
    assert.ok(differing(before, after) > 0, 'the edited cell shows the new value');
  });

  await step('after a reload the stored position is found again', async () => {
    await page.reload();
    measures.reloadFirstFrameMs = await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab');
    await openTab(page, 3);
    await openPosition(page, 'H7', { askCode: true });
    const rows = await region(page, ...valueRows);
    assert.equal(differing(rows, storedRows), 0, 'pixels of the table differing from the stored one');
  });

  await step('"Q" in the quit dialog ends the program; the page says so and starts it again', async () => {
    await press(page, 'Escape');  // leaves the keyboard entry for the editor
    await waitForColour(page, 419, 363, colour.lightGreen, 'the editor');
    await press(page, 'Escape');  // the quit dialog
    await waitForColour(page, 300, 210, colour.lightMagenta, 'the quit dialog');
    await press(page, 'q');
    await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
    assert.equal(await page.textContent('#ended-text'), 'fitwright est terminé.');
    assert.equal(await page.isHidden('#canvas'), true);
    await page.waitForSelector('#restart:not([disabled])', { timeout: stateTimeoutMs });
    await Promise.all([page.waitForEvent('load'), page.click('#restart')]);
    await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab after the restart');
    assert.equal(await page.isHidden('#ended'), true);
  });
  await step('a broken copy of the database ends the program with its error; the shipped one comes back', async () => {
    // The copy kept in the browser loses "norme.dat".
    await page.evaluate(() => { Module.FS.unlink('/data/norme.dat'); return Module.fwWeb.persist(); });
    await page.reload();
    await page.waitForSelector('#ended:not([hidden])', { timeout: stateTimeoutMs });
    const status = await page.evaluate(() => Module.fwWeb.exitStatus);
    assert.equal(status, 2, 'a missing data file ends the run with error 2');
    assert.equal(await page.textContent('#ended-text'),
                 `fitwright s'est arrêté sur une erreur (code ${status}).`);
    assert.match(await page.textContent('#ended-detail'), /norme\.dat/);
    await page.waitForSelector('#reseed:not([disabled])', { timeout: stateTimeoutMs });
    await Promise.all([page.waitForEvent('load'), page.click('#reseed')]);
    await waitForFirstFrame(page);
    await waitForColour(page, 90, 21, colour.cream, 'the first tab');
    // The shipped table again: the edited value is gone.
    await openTab(page, 3);
    await openPosition(page, 'H7', { askCode: true });
    assert.ok(differing(await region(page, ...valueRows), storedRows) > 0, 'the shipped table');
  });
  await context.close();
}
