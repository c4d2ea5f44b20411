// The site served by nginx with web/README.md's server block (run.sh starts
// it): every file with its type, its precompressed copy for the encodings
// asked for, Vary and the cache headers the README gives; then the page
// itself shown from that server.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { get } from 'node:http';

import { openPage, step } from './support.mjs';

const nginxUrl = process.env.FITWRIGHT_NGINX_URL;
const siteDir = process.env.FITWRIGHT_SITE_DIR;

// One GET: status, headers and the body's bytes as sent (not decoded).
function fetchRaw(url, encoding) {
  return new Promise((resolve, reject) => {
    get(url, { headers: { 'accept-encoding': encoding } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const types = {
  html: /^text\/html$/, js: /^(text|application)\/javascript$/, wasm: /^application\/wasm$/,
  data: /^application\/octet-stream$/, webmanifest: /^application\/manifest\+json$/,
  svg: /^image\/svg\+xml$/,
};
const hashed = /^fitwright\.[0-9a-f]{12}\.(js|wasm|data)$/;

export async function run({ browser }) {
  assert.ok(nginxUrl, 'FITWRIGHT_NGINX_URL is not set');
  await step('nginx with the README\'s block: types, precompressed copies, Vary and cache headers of every file', async () => {
    const files = readdirSync(siteDir).filter((name) => !/\.(gz|br)$/.test(name));
    assert.ok(files.includes('index.html') && files.some((name) => hashed.test(name)), files.join(' '));
    const wrong = [];
    for (const [path, name] of [['', 'index.html'], ...files.map((file) => [file, file])]) {
      const extension = name.slice(name.lastIndexOf('.') + 1);
      for (const [encoding, suffix] of [['identity', ''], ['gzip', '.gz'], ['br', '.br']]) {
        const response = await fetchRaw(new URL(path, nginxUrl).href, encoding);
        const h = response.headers;
        const what = `/${path} (${encoding})`;
        const type = String(h['content-type'] || '').split(';')[0].trim();
        if (response.status !== 200) wrong.push(`${what}: status ${response.status}`);
        if (!types[extension] || !types[extension].test(type)) wrong.push(`${what}: type ${type}`);
        const sent = suffix === '' ? undefined : suffix.slice(1).replace('gz', 'gzip');
        if (h['content-encoding'] !== sent) wrong.push(`${what}: Content-Encoding ${h['content-encoding']}`);
        if (!response.body.equals(readFileSync(`${siteDir}/${name}${suffix}`)))
          wrong.push(`${what}: not the bytes of ${name}${suffix}`);
        if (!/(^|,\s*)Accept-Encoding(\s*,|$)/i.test(String(h.vary || ''))) wrong.push(`${what}: Vary ${h.vary}`);
        const cache = hashed.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache';
        if (h['cache-control'] !== cache) wrong.push(`${what}: Cache-Control ${h['cache-control']}`);
      }
    }
    assert.deepEqual(wrong, []);
  });

  await step('the page served by nginx loads and draws (shown, not downloaded)', async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1 });
    const page = await openPage(context, nginxUrl);
    assert.equal(await page.evaluate(() => document.contentType), 'text/html');
    await context.close();
  });
}
