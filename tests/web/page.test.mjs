// The page in Debian's Chromium, against the headless host run with the same steps.
import assert from 'node:assert/strict';
import { after, before, describe } from 'node:test';
import { assertScreenIs, click, headless, kKeyboardFill, kKeyboardStart, kLayouts, kMouseStart, newPage,
  openBook, play, serve, settle, test } from './support.mjs';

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

describe('the page shows what the headless host shows', { concurrency: 4 }, () => {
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

test('a button held over the colour menu costs no frames', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  await play(page, [...kMouseStart, `mouse move ${kLayouts.vga.swatch(3).join(' ')}`]);
  await page.mouse.down();
  await page.waitForTimeout(300);  // the press's own change is presented
  const [presents, wakeUps] = await page.evaluate(() => [colourbook.presents, colourbook.wakeUps]);
  await page.waitForTimeout(1000);
  const [laterPresents, laterWakeUps] = await page.evaluate(() => [colourbook.presents, colourbook.wakeUps]);
  await page.mouse.up();
  assert.ok(laterWakeUps > wakeUps, 'the book did not repeat the held button');
  assert.equal(laterPresents, presents, 'frames presented while nothing changed');
});

test("the page's own words: Hebrew from right to left, English where the browser is not Hebrew", async (t) => {
  const server = await serve(t);
  const kLanguages = {
    'he-IL': ['he', 'rtl', 'הדפסה', 'אצבע שמחזיקים על הציור מציירת.'],
    'en-GB': ['en', 'ltr', 'Print', 'A finger held still on the picture draws.'],
  };
  for (const [locale, [lang, dir, print, hint]] of Object.entries(kLanguages)) {
    const { page } = await newPage(t, { locale, hasTouch: true });
    await openBook(page, server.url, 'vga');
    const shown = await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir,
      document.getElementById('print').textContent, document.getElementById('hint').textContent]);
    assert.deepEqual(shown, [lang, dir, print, hint], locale);
    // The book's own screen is the same in every language.
    await play(page, ['type n']);
    await assertScreenIs(t, page, headless(t, 'vga', ['type n']).screen, locale);
  }
});
