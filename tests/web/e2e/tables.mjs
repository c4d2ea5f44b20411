// The tables kept in the browser, in one profile: seeding on a first visit,
// redeploys with other shipped tables reaching copies edited or not, the
// menu's export, import (and its French refusal) and reset, two tabs storing
// one after the other, and the page reloading offline from its service worker.
import assert from 'node:assert/strict';

import {
  colour, csvValue, exportedCsv, importCsv, openPage, page2Url, pageUrl, pointTo, stateTimeoutMs,
  step, storeFirstUpper, waitForColour, waitForFirstFrame,
} from './support.mjs';

export async function run({ browser }) {
  const tables = await browser.newContext({ viewport: { width: 1400, height: 1000 }, deviceScaleFactor: 1 });
  let v1Csv;
  await step('a first visit seeds the shipped tables; the menu exports them as the CSV of fitwright-db dump', async () => {
    const page = await openPage(tables, pageUrl);
    v1Csv = await exportedCsv(page);
    assert.match(v1Csv.split(/\r?\n/)[0], /^position,over_mm,up_to_mm,upper_um,lower_um$/);
    assert.deepEqual(csvValue(v1Csv, 'H7', 18, 30), [21, 0]);
    await page.close();
  });

  await step('a redeploy with a changed shipped value reaches a copy never edited, silently', async () => {
    const page = await openPage(tables, page2Url);
    assert.equal(await page.evaluate(() => Module.fwWeb.replacedSilently), true);
    assert.equal(await page.isHidden('#ask'), true, 'no question for a copy never edited');
    assert.deepEqual(csvValue(await exportedCsv(page), 'H7', 18, 30), [22, 0]);
    await page.close();
  });

  await step('export then import round-trips, an edited value included', async () => {
    const page = await openPage(tables, page2Url);
    const before = await exportedCsv(page);
    const edited = before.replace(/^g6,18,30,-7,-20$/m, 'g6,18,30,-8,-20');
    assert.notEqual(edited, before, 'the CSV has the g6 row to edit');
    assert.match(await importCsv(page, edited), /^Tables importées/);
    const after = await exportedCsv(page);
    assert.equal(after, edited);
    await page.close();
  });

  await step('a bad CSV import is refused in French and changes nothing', async () => {
    const page = await openPage(tables, page2Url);
    const before = await exportedCsv(page);
    const bad = before.replace(/^H7,30,50,25,0$/m, 'H7,30,50,deux,0');
    assert.notEqual(bad, before);
    const line = bad.split(/\r?\n/).findIndex((l) => l.startsWith('H7,30,50,')) + 1;
    const notice = await importCsv(page, bad);
    assert.match(notice, /^Import refusé, rien n'a été changé : /);
    assert.ok(notice.includes(`ligne ${line} : une valeur n'est pas un nombre`), notice);
    assert.equal(await exportedCsv(page), before);
    await page.close();
  });

  await step('a thousands separator or a UTF-16 file is refused in the table code\'s own French', async () => {
    const page = await openPage(tables, page2Url);
    const before = await exportedCsv(page);
    // A ";" file as German spreadsheet settings save it: "-1.650" is -1650, not -1.65.
    const semicolon = before.replace(/,/g, ';').replace(/^H7;30;50;25;0$/m, 'H7;30;50;25;-1.650');
    const thousands = await importCsv(page, semicolon);
    assert.match(thousands, /^Import refusé, rien n'a été changé : /);
    assert.match(thousands, /séparateur de milliers \?/, thousands);
    // The same tables saved as UTF-16 ("Texte Unicode").
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(before, 'utf16le')]);
    assert.match(await importCsv(page, utf16), /enregistrez en CSV UTF-8/);
    assert.equal(await exportedCsv(page), before);
    await page.close();
  });

  await step('a binary file, a spreadsheet or a text that is no table is refused for what it is, changing nothing', async () => {
    const page = await openPage(tables, page2Url);
    const before = await exportedCsv(page);
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 0x49, 0x48, 0x44, 0x52,
                             0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1f, 0x15, 0xc4, 0x89]);
    // The first bytes of a zip archive, as an .xlsx or .ods file starts.
    const xlsx = Buffer.concat([Buffer.from('PK\x03\x04\x14\x00\x06\x00', 'latin1'), Buffer.alloc(40, 0),
                                Buffer.from('[Content_Types].xml')]);
    const cases = [
      ['photo.png', png, /« photo\.png » : ce n'est pas un fichier texte \(CSV\) mais un fichier binaire/],
      ['tables.xlsx', xlsx, /« tables\.xlsx » : c'est un classeur \(xlsx, ods, xls\), pas un fichier CSV/],
      ['notes.txt', Buffer.from('Bonjour,\nvoici mes notes.\n'), /ligne 1 : ce n'est pas un fichier de tables en CSV/],
    ];
    for (const [name, bytes, wanted] of cases) {
      const notice = await importCsv(page, bytes, name);
      assert.match(notice, /^Import refusé, rien n'a été changé : /, name);
      assert.match(notice, wanted, name);
      assert.doesNotMatch(notice, /le fichier est vide/, name);
    }
    assert.equal(await exportedCsv(page), before);
    await page.close();
  });

  await step('a redeploy reaching an edited copy keeps it and offers the new tables', async () => {
    const page = await openPage(tables, pageUrl);  // v1 ships other tables than v2
    await page.waitForSelector('#ask:not([hidden])', { timeout: stateTimeoutMs });
    assert.match(await page.textContent('#ask-text'), /nouvelle version des tables livrées/);
    // Kept meanwhile: the imported g6 value is still there.
    assert.deepEqual(csvValue(await exportedCsv(page), 'g6', 18, 30), [-8, -20]);
    await page.click('#ask-buttons button:text("Prendre les nouvelles tables")');
    await page.waitForFunction(() => /reprises/.test(document.getElementById('notice').textContent),
                               null, { timeout: stateTimeoutMs });
    assert.equal(await exportedCsv(page), v1Csv);
    await page.close();
  });

  await step('reset: the menu asks first, then takes the shipped tables', async () => {
    const page = await openPage(tables, pageUrl);
    const edited = v1Csv.replace(/^H7,18,30,21,0$/m, 'H7,18,30,23,0');
    assert.match(await importCsv(page, edited), /^Tables importées/);
    await page.click('#menu-button');
    await page.click('#reset');
    await page.waitForSelector('#ask:not([hidden])');
    await page.click('#ask-buttons button:text("Annuler")');
    assert.deepEqual(csvValue(await exportedCsv(page), 'H7', 18, 30), [23, 0]);
    await page.click('#menu-button');
    await page.click('#reset');
    await page.click('#ask-buttons button:text("Reprendre les tables livrées")');
    await page.waitForFunction(() => /reprises/.test(document.getElementById('notice').textContent),
                               null, { timeout: stateTimeoutMs });
    assert.equal(await exportedCsv(page), v1Csv);
    await page.close();
  });

  await step('two tabs storing one after the other keep both stores; the other tab loads them', async () => {
    const first = await openPage(tables, pageUrl);
    const second = await openPage(tables, pageUrl);  // open before the first one stores
    await storeFirstUpper(first, 'H7', '7', { askCode: true });
    await storeFirstUpper(second, 'g6', '3', { askCode: true });
    for (const page of [first, second]) {
      // Each tab's own copy, after the other's store reached it.
      await page.waitForFunction(() => !Module.fwWeb.tablesPending(), null, { timeout: stateTimeoutMs });
      await pointTo(page, 600, 440);
      const csv = await exportedCsv(page);
      assert.deepEqual(csvValue(csv, 'H7', 0, 3), [7, 0]);
      assert.deepEqual(csvValue(csv, 'g6', 0, 3), [3, -8]);
    }
    // A fresh visit reads both from IndexedDB.
    const third = await openPage(tables, pageUrl);
    const csv = await exportedCsv(third);
    assert.deepEqual(csvValue(csv, 'H7', 0, 3), [7, 0]);
    assert.deepEqual(csvValue(csv, 'g6', 0, 3), [3, -8]);
    for (const page of [first, second, third]) await page.close();
  });

  await step('after a first visit the page reloads offline from its service worker', async () => {
    const page = await openPage(tables, pageUrl);
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await tables.setOffline(true);
    try {
      await page.reload();
      await waitForFirstFrame(page);
      await waitForColour(page, 90, 21, colour.cream, 'the first tab offline');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    } finally {
      await tables.setOffline(false);
    }
    await page.close();
  });
  await tables.close();
}
