// The page in Debian's Chromium: keys, a reload, no network, and its own words.
import assert from 'node:assert/strict';
import { assertScreenIs, headless, kKeyboardFill, kKeyboardStart, newPage, openBook, play, serve, settle,
  test } from './support.mjs';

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
