// The page in Debian's Chromium, against the headless host run with the same steps.
import assert from 'node:assert/strict';
import { after, before, describe, test as nodeTest } from 'node:test';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasDifference, escp2png, headless, launch, openBook, play, serve, settle, tempDir } from './support.mjs';

// Where things stand on each display, in screen pixels (the bundled drawing fl1).
const kLayouts = {
  vga: { swatch: (r) => [456, r * 25 + 12], inside: [100, 200], pencil: [30, 29] },
  cga: { swatch: (r) => [228, r * 15 + 7], inside: [50, 100], pencil: [30, 29] },
};

const click = ([x, y], button = 'left') =>
  [`mouse move ${x} ${y}`, `mouse down ${button}`, `mouse up ${button}`];
const kKeyboardStart = ['type n', 'type 1', 'type y'];
const kMouseStart = ['type y', 'type 1', 'type y'];
const kKeyboardFill = ['key F2', 'key F3', 'key Right 3', 'key Down 3', 'key Enter'];

const kCases = {
  'first screen': () => [],
  'choice screen': () => ['type n'],
  'keyboard fill': () => [...kKeyboardStart, ...kKeyboardFill],
  'mouse fill': (l) => [...kMouseStart, ...click(l.swatch(3)), ...click(l.inside)],
  'pencil drag': (l) => [...kMouseStart, ...click(l.swatch(2)), `mouse move ${l.pencil[0]} ${l.pencil[1]}`,
    'mouse down right', `mouse move ${l.pencil[0] + 3} ${l.pencil[1]}`,
    `mouse move ${l.pencil[0] + 6} ${l.pencil[1] + 3}`, 'mouse up right', 'mouse move 50 50'],
  help: () => [...kKeyboardStart, 'key F1'],
  undo: () => [...kKeyboardStart, ...kKeyboardFill, 'key Right 5', 'key Enter', 'key Right 5',
    'key Enter', 'key F6'],
};

// A test that hangs fails instead of holding the run.
const test = (name, body) => nodeTest(name, { timeout: 60_000 }, body);

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// A fresh browser profile (storage, service worker) for each test, at a tablet-like size.
async function newPage(t, options = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, ...options });
  t.after(() => context.close());
  const page = await context.newPage();
  page.on('pageerror', (error) => t.diagnostic(`page error: ${error.message}`));
  return { context, page };
}

async function assertScreenIs(t, page, expected) {
  const { differ, canvas } = await canvasDifference(page, expected);
  if (differ !== 0) {
    const file = join(tempDir(t), 'canvas.png');
    const shown = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
    writeFileSync(file, Buffer.from(shown.split(',')[1], 'base64'));
    t.diagnostic(`the canvas (${canvas.width} x ${canvas.height}) is in ${file}`);
  }
  assert.equal(differ, 0, 'canvas pixels that differ from the headless screen');
}

describe('the page shows what the headless host shows', () => {
  let server;
  before(async () => { server = await serve(); });
  after(() => server.stop());
  for (const display of ['vga', 'cga']) {
    for (const [name, steps] of Object.entries(kCases)) {
      test(`${name} (${display})`, async (t) => {
        const { page } = await newPage(t);
        const script = steps(kLayouts[display]);
        await openBook(page, server.url, display);
        await play(page, script);
        await assertScreenIs(t, page, headless(t, display, script).screen);
      });
    }
  }
});

// A finger through Chromium's touch input, which the page sees as touch Pointer Events.
function fingers(page, context) {
  let cdp = null;
  const touch = async (type, points = []) => {
    cdp ??= await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y }, id) => ({ x, y, id })) });
  };
  return {
    tap: async (at) => { await touch('touchStart', [at]); await touch('touchEnd'); },
    // A second finger comes down elsewhere while the first draws, and is ignored.
    hold: async (at) => {
      await touch('touchStart', [at]);
      await page.waitForFunction(() => colourbook.finger() === 'drawing');
      const other = { x: at.x + 150, y: at.y + 150 };
      await touch('touchStart', [at, other]);
      await touch('touchMove', [at, { x: other.x + 20, y: other.y }]);
      await touch('touchEnd', [at]);
      await touch('touchEnd');
    },
  };
}

test('a tap fills like a click and a held finger draws like the right button', async (t) => {
  const server = await serve(t);
  for (const display of ['vga', 'cga']) {
    const l = kLayouts[display];
    const { context, page } = await newPage(t, { hasTouch: true, viewport: { width: 1024, height: 768 } });
    await openBook(page, server.url, display);
    const script = [...kMouseStart, `tap ${l.swatch(4).join(' ')}`, `tap ${l.inside.join(' ')}`,
      `hold ${l.pencil.join(' ')}`];
    await play(page, script, fingers(page, context));
    const oracle = script.flatMap((step) => {
      const [verb, x, y] = step.split(' ');
      if (verb === 'tap') return click([x, y]);
      if (verb === 'hold') return click([x, y], 'right');
      return [step];
    });
    await assertScreenIs(t, page, headless(t, display, oracle).screen);
  }
});

test('the canvas is a whole number of device pixels a screen pixel, CGA at 4:3', async (t) => {
  const server = await serve(t);
  for (const [display, ratio, viewport, scale] of [['vga', 1, [800, 600], 1], ['vga', 2, [800, 600], 2],
    ['vga', 1.5, [1024, 768], 2], ['cga', 1, [800, 600], 2], ['cga', 3, [360, 640], 3]]) {
    const { page } = await newPage(t, { deviceScaleFactor: ratio, viewport: { width: viewport[0], height: viewport[1] } });
    await openBook(page, server.url, display);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect(), style = getComputedStyle(canvas);
      return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height,
               rendering: style.imageRendering, touch: style.touchAction };
    });
    const size = display === 'vga' ? [640, 480] : [320, 240];
    assert.deepEqual([shown.width, shown.height], size);
    assert.ok(Math.abs(shown.cssWidth * ratio - size[0] * scale) < 0.5, `${display} at ${ratio}: ${shown.cssWidth}`);
    assert.ok(Math.abs(shown.cssHeight * ratio - size[1] * scale) < 0.5, `${display} at ${ratio}: ${shown.cssHeight}`);
    assert.equal(shown.rendering, 'pixelated');
    assert.equal(shown.touch, 'none');
    assert.equal(await page.locator('#keys').isHidden(), true, 'the bar of keys on a desktop');
  }
});

test('keys: a letter by its place on a Hebrew layout; F1 to F10 stay with the book', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  // After the page's own listener: which keys the browser would still have acted on.
  await page.evaluate(() => {
    window.leftToBrowser = [];
    window.addEventListener('keydown', (event) => {
      if (!event.defaultPrevented) window.leftToBrowser.push(event.key);
    });
  });
  // The Y key of a Hebrew layout gives the letter ט: it answers yes all the same.
  await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ט', code: 'KeyY', cancelable: true })));
  await settle(page);
  const steps = ['type 1', 'type y', 'key F5', 'key F3', 'key F7', 'key Down', 'key Enter', 'key F1'];
  await play(page, steps);
  await page.keyboard.press('Tab');  // not the book's: the browser moves the focus
  assert.deepEqual(await page.evaluate(() => window.leftToBrowser), ['Tab']);
  await assertScreenIs(t, page, headless(t, 'vga', ['type y', ...steps]).screen);
});

test('a tablet answers the questions with the bar of keys and the system keyboard', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t, { hasTouch: true });
  await openBook(page, server.url, 'vga');
  assert.equal(await page.locator('#keys').isVisible(), true, 'no bar on a touch screen');
  const key = (name) => page.locator(`#keys button[data-key="${name}"]`);
  await key('n').tap();
  await page.locator('#type').tap();
  await page.locator('#typing').fill('1');
  await key('y').tap();
  await key('F1').tap();
  await settle(page);
  await assertScreenIs(t, page, headless(t, 'vga', ['type n', 'type 1', 'type y', 'key F1']).screen);
});

test('F10, a reload, and the picture continues', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  const script = [...kKeyboardStart, ...kKeyboardFill, 'key F10', 'reload', 'type n', 'type 1',
    'type n'];
  await openBook(page, server.url, 'vga');
  await play(page, script);
  await assertScreenIs(t, page, headless(t, 'vga', script).screen);
});

test('after a first visit the page opens and colours with the network gone', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  await openBook(page, server.url, 'cga');
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await server.stop();
  await openBook(page, server.url, 'cga');
  const script = [...kKeyboardStart, ...kKeyboardFill];
  await play(page, script);
  await assertScreenIs(t, page, headless(t, 'cga', script).screen);
});

// How many pixels of the printout shown differ from what `png` says they should be.
// colour, `png` the screenshot: the picture inside its whole frame, colour 0 white, the
// frame's colour (the lines) black, the rest as on the screen, each pixel a square.
// dots, `png` escp2png's sheet of the same dump, whose print head starts a quarter inch from
// the top and left edges: the same dots there; `dark` counts the sheet's.
async function printoutDifference(page, style, png) {
  return page.evaluate(async ([style, packed]) => {
    const pixels = async (source, width, height) => {
      const flat = new OffscreenCanvas(width, height).getContext('2d');
      flat.drawImage(source, 0, 0);
      return flat.getImageData(0, 0, width, height).data;
    };
    const bytes = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const reference = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const want = await pixels(reference, reference.width, reference.height);
    const printed = document.querySelector('#printout img');
    await printed.decode();
    const width = printed.naturalWidth, height = printed.naturalHeight;
    const got = await pixels(printed, width, height);
    let differ = 0, dark = 0;
    if (style === 'colour') {
      const square = reference.width === 640 ? 398 : 200;
      if (height !== width || width % square !== 0) return { differ: -1 };
      const scale = width / square, frame = [want[0], want[1], want[2]];
      for (let y = 0; y < square; ++y) {
        for (let x = 0; x < square; ++x) {
          const at = 4 * (y * reference.width + x);
          let colour = [want[at], want[at + 1], want[at + 2]];
          if (colour.every((c) => c === 0)) colour = [255, 255, 255];
          else if (colour.every((c, i) => c === frame[i])) colour = [0, 0, 0];
          const shown = 4 * ((y * scale + (scale >> 1)) * width + x * scale + (scale >> 1));
          if (colour.some((c, i) => got[shown + i] !== c)) ++differ;
        }
      }
      return { differ };
    }
    const kEdge = 360 / 4;
    for (let y = 0; y < reference.height; ++y) {
      for (let x = 0; x < reference.width; ++x) {
        const inked = want[4 * (y * reference.width + x)] < 128;
        const px = x - kEdge, py = y - kEdge;
        const inside = px >= 0 && py >= 0 && px < width && py < height;
        if (inked) ++dark;
        if (inked !== (inside && got[4 * (py * width + px)] < 128)) ++differ;
      }
    }
    return { differ, dark };
  }, [style, Buffer.from(png).toString('base64')]);
}

test('F9 shows the printout page with the dump the headless host prints', async (t) => {
  const server = await serve(t);
  for (const display of ['vga', 'cga']) {
    const { page } = await newPage(t);
    await openBook(page, server.url, display);
    const script = [...kKeyboardStart, ...kKeyboardFill, 'key F9'];
    await play(page, script);
    const oracle = headless(t, display, script);
    const printed = oracle.printer;
    assert.ok(printed.length > 0);
    const dump = await page.evaluate(() => Array.from(colourbook.lastDump));
    assert.deepEqual(dump, Array.from(printed));
    await page.locator('#printout img[data-style="colour"]').waitFor();
    assert.equal((await printoutDifference(page, 'colour', oracle.screen)).differ, 0);
    await page.getByLabel('נקודות של מדפסת 9 מחטים').check();
    await page.locator('#printout img[data-style="dots"]').waitFor();
    const dots = await printoutDifference(page, 'dots', escp2png(printed));
    assert.ok(dots.dark > 0);
    assert.equal(dots.differ, 0);
    // Esc gives the picture back, and the next key reaches the book again.
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#printout').isHidden(), true);
    await play(page, ['key F9']);
    assert.equal(await page.evaluate(() => colourbook.dumpCount), 2);
  }
});

test('while the book waits for input nothing wakes it', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  for (const steps of [[], [...kKeyboardStart, 'key F2'], ['key Esc', 'type n', ...kMouseStart]]) {
    await play(page, steps);
    const before = await page.evaluate(() => colourbook.wakeUps);
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
    const startBusy = await busy(), start = Date.now();
    await page.waitForTimeout(1000);
    t.diagnostic(`idle CPU: ${(100 * (await busy() - startBusy) / ((Date.now() - start) / 1000)).toFixed(2)} %`);
    assert.equal(await page.evaluate(() => colourbook.wakeUps), before);
  }
  await settle(page);
});
