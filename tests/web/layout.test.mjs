// The book's size on phones, tablets and desktops, and what the server sends.
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { describe } from 'node:test';
import { kWww, newPage, openBook, play, serve, test } from './support.mjs';

// How many device pixels of the canvas in a screenshot have a colour that is not on the
// book's palette: none unless the browser smoothed it.
async function offPalette(page, box) {
  const shot = await page.screenshot({ clip: box, scale: 'device' });
  return page.evaluate(async (packed) => {
    const png = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([png], { type: 'image/png' }));
    const flat = new OffscreenCanvas(image.width, image.height).getContext('2d');
    flat.drawImage(image, 0, 0);
    const data = flat.getImageData(0, 0, image.width, image.height).data;
    const rgb = colourbook.screenShown().rgb, palette = new Set();
    for (let i = 0; i < rgb.length; i += 3) palette.add((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
    let off = 0;
    for (let i = 0; i < data.length; i += 4) if (!palette.has((data[i] << 16) | (data[i + 1] << 8) | data[i + 2])) ++off;
    return off;
  }, shot.toString('base64'));
}

describe('the book fills the screen, never blurred', { concurrency: 4 }, () => {
  // display, device pixels a CSS pixel, viewport, touch, and what the canvas's CSS box must be.
  const kCases = {
    'phone, portrait': ['vga', 2.625, [412, 915], true, (box, v) => box.width >= 0.95 * v[0]],
    'phone, landscape': ['vga', 2.625, [915, 412], true, (box, v) => box.height >= 0.85 * v[1]],
    'tablet': ['vga', 2, [820, 1180], true, (box, v) => box.width >= 0.95 * v[0]],
    'desktop': ['vga', 1, [1366, 768], false, (box) => box.width === 640 && box.height === 480],
    'small window': ['vga', 1, [800, 600], false, (box) => box.width === 640 && box.height === 480],
    'CGA at 4:3, whole': ['cga', 1, [800, 600], false, (box) => box.width === 640 && box.height === 480],
    'zoomed a little: still whole': ['vga', 1.25, [1024, 768], false, (box) => box.width === 1024],
    'CGA on a phone': ['cga', 3, [360, 640], true, (box, v) => box.width >= 0.95 * v[0]],
  };
  for (const [name, [display, ratio, viewport, touch, fits]] of Object.entries(kCases)) {
    test(name, async (t) => {
      const server = await serve(t);
      const { page } = await newPage(t, { deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch,
        viewport: { width: viewport[0], height: viewport[1] } });
      await openBook(page, server.url, display);
      await play(page, ['type n']);
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect(), style = getComputedStyle(canvas);
        return { width: canvas.width, height: canvas.height, rendering: style.imageRendering, touch: style.touchAction,
                 box: { x: box.x, y: box.y, width: box.width, height: box.height } };
      });
      t.diagnostic(`${name}: ${shown.box.width} x ${shown.box.height} CSS px`);
      assert.deepEqual([shown.width, shown.height], display === 'vga' ? [640, 480] : [320, 240]);
      assert.ok(fits(shown.box, viewport), `${shown.box.width} x ${shown.box.height}`);
      assert.ok(Math.abs(shown.box.width * 3 / 4 - shown.box.height) <= 1, 'not 4:3');
      if (ratio < 1.5) assert.equal(shown.box.width * ratio % shown.width, 0, 'a fractional scale below 1.5');
      assert.equal(shown.rendering, 'pixelated');
      assert.equal(shown.touch, 'none');
      assert.equal(await page.locator('#keys').isVisible(), touch, 'the bar of keys');
      assert.equal(await page.locator('#hint').isVisible(), touch, 'the line under the book');
      if (touch) {
        const keys = await page.locator('#keys').boundingBox(), box = shown.box;
        const apart = keys.x >= box.x + box.width || keys.y >= box.y + box.height;
        assert.ok(apart, 'the bar is neither beside nor under the book');
        for (const key of await page.locator('#keys button').all()) {
          const at = await key.boundingBox();
          assert.ok(at.x >= 0 && at.y >= 0 && at.x + at.width <= viewport[0] && at.y + at.height <= viewport[1],
            `${await key.textContent()} is off the screen`);
        }
      }
      const inside = { x: Math.ceil(shown.box.x), y: Math.ceil(shown.box.y),
        width: Math.floor(shown.box.width) - 1, height: Math.floor(shown.box.height) - 1 };
      assert.equal(await offPalette(page, inside), 0, 'device pixels off the palette');
      const scaling = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
      assert.doesNotMatch(scaling, /user-scalable=no|maximum-scale=1(\D|$)/, 'pinch zoom is blocked');
    });
  }
});

// One request to the page's server: its status, headers and body as received.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    request(url, { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', reject).end();
  });
}

test('the server sends the large files compressed to a browser that takes gzip', async (t) => {
  const server = await serve(t);
  for (const [file, type] of [['colourbook.wasm', 'application/wasm'], ['colourbook.js', 'text/javascript'],
    ['colourbook.data', 'application/octet-stream'], ['index.html', 'text/html'], ['page.css', 'text/css']]) {
    const whole = readFileSync(join(kWww, file));
    const zipped = await get(server.url + file, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(zipped.headers['content-encoding'], 'gzip', file);
    assert.match(zipped.headers['content-type'], new RegExp('^' + type), file);
    assert.ok(zipped.body.length < whole.length, `${file}: ${zipped.body.length} of ${whole.length} bytes`);
    assert.ok(gunzipSync(zipped.body).equals(whole), file);
    const plain = await get(server.url + file, {});
    assert.equal(plain.headers['content-encoding'], undefined, file);
    assert.ok(plain.body.equals(whole), file);
  }
});

test('the page installs as a Hebrew app, its icon fit for any mask', async (t) => {
  const server = await serve(t);
  const { context, page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  const cdp = await context.newCDPSession(page);
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  // The test's browser profile is a private one, which no page can be installed from.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((error) => error.errorId !== 'in-incognito'), []);
  const manifest = JSON.parse(readFileSync(join(kWww, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.lang, 'he');
  assert.equal(manifest.dir, 'rtl');
  assert.ok(manifest.id);
  assert.match(manifest.name, /[\u0590-\u05ff]/);
  assert.match(manifest.short_name, /[\u0590-\u05ff]/);
  const maskable = manifest.icons.find((icon) => icon.purpose?.split(' ').includes('maskable'));
  assert.ok(maskable, 'no maskable icon');
  const fetched = await page.evaluate(async (src) => (await fetch(src)).status, maskable.src);
  assert.equal(fetched, 200);
  assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), ['he', 'rtl']);
});
