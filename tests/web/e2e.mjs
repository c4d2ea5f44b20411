// End-to-end test of fitwright's web page in a real browser: Debian's
// chromium driven by playwright-core, against the page served on localhost
// (run.sh builds, serves and starts this). The checks live in e2e/, one file
// per feature, run here in order in one browser (the editor's checks go on
// with the first visit's page); the first failure stops the run.
//
// Environment:
//   FITWRIGHT_PAGE_URL       the page (http://127.0.0.1:PORT/v1/index.html)
//   FITWRIGHT_PAGE2_URL      a later deploy of it on the same origin, shipping
//                            H7 over 24 up to 30 mm with 22 µm instead of 21
//   FITWRIGHT_SITE_DIR       the folder served (for the page opened from the disk)
//   FITWRIGHT_NGINX_URL      the same folder served by nginx with web/README.md's block
//   FITWRIGHT_LIVE_URL       a page redeployed during the test, from the folder
//   FITWRIGHT_LIVE_DIR       into which the test copies
//   FITWRIGHT_DEPLOY2_DIR    the second deploy (v2 with a new service worker)
//   CHROMIUM                 the chromium executable
//   FITWRIGHT_SEARCH_SHOT    PNG of the native program after the same search
//   FITWRIGHT_CHROMIUM_ARGS  extra launch flags, blank-separated (--no-sandbox)
//   FITWRIGHT_FAILURE_SHOT   PNG of the page at a failure
import { chromium } from 'playwright-core';

import * as address from './e2e/address.mjs';
import * as contrast from './e2e/contrast.mjs';
import * as banner from './e2e/banner.mjs';
import * as editor from './e2e/editor.mjs';
import * as firstVisit from './e2e/first_visit.mjs';
import * as keyboard from './e2e/keyboard.mjs';
import * as loading from './e2e/loading.mjs';
import * as serving from './e2e/serving.mjs';
import { executablePath } from './e2e/support.mjs';
import * as tables from './e2e/tables.mjs';
import * as touch from './e2e/touch.mjs';
import * as typing from './e2e/typing.mjs';
import * as update from './e2e/update.mjs';
import * as windowSizes from './e2e/window_sizes.mjs';

const launchArgs = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync'];
for (const extra of (process.env.FITWRIGHT_CHROMIUM_ARGS || '').split(/\s+/))
  if (extra) launchArgs.push(extra);

// FITWRIGHT_E2E_ONLY=keyboard,banner runs only those feature files (the
// editor's checks go with first_visit).
const only = (process.env.FITWRIGHT_E2E_ONLY || '').split(',').filter(Boolean);
const wanted = (name) => only.length === 0 || only.includes(name);

const browser = await chromium.launch({ executablePath, args: launchArgs, headless: true });
const measures = {};
try {
  if (wanted('first_visit')) {
    const visit = await firstVisit.run({ browser, measures });
    await editor.run({ measures, ...visit });
  }
  const features = [['tables', tables], ['window_sizes', windowSizes], ['touch', touch], ['typing', typing],
                    ['address', address], ['contrast', contrast], ['loading', loading], ['keyboard', keyboard], ['banner', banner],
                    ['update', update], ['serving', serving]];
  for (const [name, feature] of features) if (wanted(name)) await feature.run({ browser, measures });
} finally {
  await browser.close();
}

// Figures of this run (not checked, except the banner's bounds): load time to
// the first drawn frame, the free search with the screen's defaults until its
// list is shown, the idle page, and the banner's cost.
const figures = [];
if (measures.firstFrameMs !== undefined) {
  figures.push(`first frame after ${Math.round(measures.firstFrameMs)} ms (fresh profile), ` +
               `${Math.round(measures.reloadFirstFrameMs)} ms after a reload`,
               `free search ${Math.round(measures.searchMs)} ms from the release of the click to the list`,
               `idle: ${measures.idleWakeups.toFixed(2)} wake-ups and ${measures.idleFrames} animation frames a second`);
}
if (measures.bannerCpu !== undefined) {
  figures.push(`banner: ${(100 * measures.bannerCpu).toFixed(1)} % of a core for the renderer over its first 3 s ` +
               `(empty page: ${(100 * measures.emptyCpu).toFixed(1)} %), ${measures.bannerFps.toFixed(1)} frames a second`);
}
console.log(figures.join('; '));
process.exit(0);
