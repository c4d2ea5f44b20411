// Windows where no whole factor fills the window well: the largest 4:3 canvas
// of device pixels, no row or column of the surface lost in the scaling.
import assert from 'node:assert/strict';

import { openPage, pageUrl, pixel, step } from './support.mjs';

export async function run({ browser }) {
  // Windows where no whole factor fills the window well: below 1 x and at
  // 1.5 x (a whole-factor enlargement, then a smooth reduction).
  for (const [width, height, ratio] of [[600, 400, 1], [960, 720, 1], [700, 466, 2]]) {
    await step(`a ${width} x ${height} window at ${ratio} device pixels a pixel: the largest 4:3 canvas of device pixels, every row and column of the surface visible`, async () => {
      const sized = await browser.newContext({ viewport: { width, height: height + 34 }, deviceScaleFactor: ratio });
      const page = await openPage(sized, pageUrl);
      const shown = await page.evaluate(() => [document.getElementById('canvas').width,
                                               document.getElementById('canvas').height]);
      const factor = Math.min(width * ratio / 640, height * ratio / 480);
      assert.deepEqual(shown, [Math.floor(640 * factor), Math.floor(480 * factor)]);
      // Lines one pixel wide, every fifth row (then column) from each offset:
      // each must still show on the canvas, none dropped by the scaling.
      const faint = await page.evaluate(() => {
        const surface = Module.fwWeb.surface.getContext('2d');
        const canvas = document.getElementById('canvas');
        const shownContext = canvas.getContext('2d');
        const scale = canvas.width / 640;
        const faintest = [];
        for (const vertical of [false, true]) {
          for (let offset = 0; offset < 5; ++offset) {
            surface.fillStyle = '#000000';
            surface.fillRect(0, 0, 640, 480);
            surface.fillStyle = '#ffffff';
            for (let k = offset; k < (vertical ? 640 : 480); k += 5) {
              if (vertical) surface.fillRect(k, 0, 1, 480); else surface.fillRect(0, k, 640, 1);
            }
            window.dispatchEvent(new Event('resize'));  // the page lays the canvas out again
            const data = shownContext.getImageData(0, 0, canvas.width, canvas.height).data;
            for (let k = offset; k < (vertical ? 640 : 480); k += 5) {
              // The brightest shown pixel near the line's place, along the
              // middle of the other direction.
              const centre = (k + 0.5) * scale;
              let brightest = 0;
              for (let p = Math.max(0, Math.floor(centre) - 1); p <= Math.floor(centre) + 1; ++p) {
                const x = vertical ? p : Math.floor(canvas.width / 2);
                const y = vertical ? Math.floor(canvas.height / 2) : p;
                if (x >= canvas.width || y >= canvas.height) continue;
                brightest = Math.max(brightest, data[(y * canvas.width + x) * 4]);
              }
              faintest.push([vertical ? 'column' : 'row', k, brightest]);
            }
          }
        }
        return faintest.filter((entry) => entry[2] < 80);
      });
      assert.deepEqual(faint, [], 'surface lines (kind, place, brightness) lost on the canvas');
      await sized.close();
    });
  }
}
