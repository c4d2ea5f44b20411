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
//   CHROMIUM                 the chromium executable
//   FITWRIGHT_SEARCH_SHOT    PNG of the native program after the same search
//   FITWRIGHT_CHROMIUM_ARGS  extra launch flags, blank-separated (--no-sandbox)
//   FITWRIGHT_FAILURE_SHOT   PNG of the page at a failure
import { chromium } from 'playwright-core';

import * as address from './e2e/address.mjs';
import * as contrast from './e2e/contrast.mjs';
import * as editor from './e2e/editor.mjs';
import * as firstVisit from './e2e/first_visit.mjs';
import * as loading from './e2e/loading.mjs';
import { executablePath } from './e2e/support.mjs';
import * as tables from './e2e/tables.mjs';
import * as touch from './e2e/touch.mjs';
import * as typing from './e2e/typing.mjs';
import * as windowSizes from './e2e/window_sizes.mjs';

const launchArgs = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync'];
for (const extra of (process.env.FITWRIGHT_CHROMIUM_ARGS || '').split(/\s+/))
  if (extra) launchArgs.push(extra);

const browser = await chromium.launch({ executablePath, args: launchArgs, headless: true });
const measures = {};
try {
  const visit = await firstVisit.run({ browser, measures });
  await editor.run({ measures, ...visit });
  await tables.run({ browser });
  await windowSizes.run({ browser });
  await touch.run({ browser });
  await typing.run({ browser });
  await address.run({ browser });
  await contrast.run({ browser });
  await loading.run({ browser });
} finally {
  await browser.close();
}

// Figures of this run (not checked): load time to the first drawn frame, and
// the free search with the screen's defaults until its list is shown.
console.log(`first frame after ${Math.round(measures.firstFrameMs)} ms (fresh profile), ` +
            `${Math.round(measures.reloadFirstFrameMs)} ms after a reload; ` +
            `free search ${Math.round(measures.searchMs)} ms from the release of the click to the list; ` +
            `idle: ${measures.idleWakeups.toFixed(2)} wake-ups and ${measures.idleFrames} animation frames a second`);
process.exit(0);
